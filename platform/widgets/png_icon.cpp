#include "platform/widgets/png_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <utility>
#include <vector>

namespace kilovue {

namespace {

// Pictures read ahead by PrereadPngIcons, by path, until taken. Images,
// not pixmaps: what is never taken is freed after the application object,
// which a pixmap must not outlive.
std::vector<std::pair<QString, QImage>>& Preread() {
    static std::vector<std::pair<QString, QImage>> preread;
    return preread;
}

// Named, the format goes straight to the built-in reader.
void ReadAsPng(QImageReader& reader) { reader.setAutoDetectImageFormat(false); }

QImage ReadPng(const QString& path) {
    auto& preread = Preread();
    for (auto it = preread.begin(); it != preread.end(); ++it) {
        if (it->first == path) {
            QImage image = std::move(it->second);
            preread.erase(it);
            return image;
        }
    }
    QImageReader reader(path, "png");
    ReadAsPng(reader);
    return reader.read();
}

// The size of the PNG at `path` from its header alone (or from the picture
// read ahead); empty when it cannot be read.
QSize PngSize(const QString& path) {
    for (const auto& [readPath, image] : Preread())
        if (readPath == path) return image.size();
    QImageReader reader(path, "png");
    ReadAsPng(reader);
    return reader.canRead() ? reader.size() : QSize();
}

// An icon of several PNG sizes that holds none of their pixels: each size is
// read when it is asked for. A window icon's pixels are wanted once, when
// the platform window is made (X11 sends them all to the window manager as
// one property), and kept by an ordinary icon for the whole run: from 16 to
// 256 pixels, some 350 kB that nothing looks at again. Read on demand, they
// live only while the property is made, before the window's first paint
// needs its backing store, so they never add to the program's peak memory.
// Anything that asks again (a title bar drawn by the program on Wayland)
// reads the size it needs, a small PNG, again.
class PngFilesIconEngine final : public QIconEngine {
public:
    struct Entry {
        QString path;
        QSize size;
    };

    explicit PngFilesIconEngine(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap shown = scaledPixmap(rect.size(), mode, state, ratio);
        if (shown.isNull()) return;
        const QSize logical = (QSizeF(shown.size()) / shown.devicePixelRatio()).toSize();
        const QRect place(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                  (rect.height() - logical.height()) / 2),
                          logical);
        painter->drawPixmap(place, shown);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const Entry* entry = Best(size);
        if (!entry) return {};
        const QSize actual = entry->size;
        return actual.width() <= size.width() && actual.height() <= size.height()
                   ? actual
                   : actual.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const Entry* entry = Best(size);
        if (!entry) return {};
        QImage image = ReadPng(entry->path);
        if (image.isNull()) return {};
        // As an ordinary icon does: at most the size asked, never larger.
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal) {
            if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                pixmap = application->style()->generatedIconPixmap(mode, pixmap, &option);
            }
        }
        return pixmap;
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap scaled = pixmap(size * scale, mode, state);
        scaled.setDevicePixelRatio(scale);
        return scaled;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const Entry& entry : entries_) sizes.append(entry.size);
        return sizes;
    }

    bool isNull() override { return entries_.empty(); }
    QString key() const override { return QStringLiteral("kilovue-png-files"); }
    QIconEngine* clone() const override { return new PngFilesIconEngine(entries_); }

private:
    // The smallest size that covers `size`, else the largest.
    const Entry* Best(const QSize& size) const {
        const Entry* best = nullptr;
        for (const Entry& entry : entries_) {
            const bool covers =
                entry.size.width() >= size.width() && entry.size.height() >= size.height();
            const bool bestCovers =
                best && best->size.width() >= size.width() && best->size.height() >= size.height();
            const auto area = [](const QSize& s) { return qint64(s.width()) * s.height(); };
            if (!best || (covers && (!bestCovers || area(entry.size) < area(best->size))) ||
                (!covers && !bestCovers && area(entry.size) > area(best->size)))
                best = &entry;
        }
        return best;
    }

    std::vector<Entry> entries_;
};

}  // namespace

void PrereadPngIcons(const QStringList& paths) {
    for (const QString& path : paths) {
        QImage image = ReadPng(path);
        Preread().emplace_back(path, std::move(image));
    }
}

QIcon PngIcon(const QString& path) {
    QImage image = ReadPng(path);
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(std::move(image)));
}

QIcon PngIcon(const QStringList& paths) {
    std::vector<PngFilesIconEngine::Entry> entries;
    for (const QString& path : paths) {
        const QSize size = PngSize(path);
        if (!size.isEmpty()) entries.push_back({path, size});
    }
    if (entries.empty()) return {};
    return QIcon(new PngFilesIconEngine(std::move(entries)));
}

}  // namespace kilovue
