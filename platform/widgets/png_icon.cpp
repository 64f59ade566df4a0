#include "platform/widgets/png_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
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
    // Named, the format goes straight to the built-in reader.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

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
    QIcon icon;
    for (const QString& path : paths) {
        QImage image = ReadPng(path);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

}  // namespace kilovue
