#include "platform/widgets/png_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <utility>

namespace kilovue {

namespace {

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    // Named, the format goes straight to the built-in reader.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace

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
