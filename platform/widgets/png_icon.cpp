#include "platform/widgets/png_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <utility>

namespace kilovue {

QIcon PngIcon(const QString& path) {
    QImageReader reader(path, "png");
    // Named, the format goes straight to the built-in reader.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(std::move(image)));
}

}  // namespace kilovue
