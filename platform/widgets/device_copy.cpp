#include "platform/widgets/device_copy.h"

#include <QPaintEngine>
#include <QRegion>
#include <cstring>

namespace kilovue {

namespace {

// The one place that writes into the image a painter paints on, behind the
// paint engine's back. It relies on an internal of Qt's raster paint engine,
// checked against Qt 6.4.2 (Debian 12): the engine detaches the image when
// it begins (QRasterBuffer::prepare takes QImage::bits()) and from then on
// writes straight into that buffer, keeping no pixels of its own, so what is
// put there is what the painting after it and the flush to the screen see.
// The pointer comes from constBits(): bits() would detach the image again
// if it were shared, and the engine would go on with the old buffer.
uchar* EnginePixels(const QImage& target) { return const_cast<uchar*>(target.constBits()); }

bool Copy(QPainter& painter, const QImage& picture, QPoint at, const QRegion* limit) {
    const QImage* device = DeviceImage(painter);
    if (!device) return false;
    const QImage& target = *device;
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != format) return false;
    const QRegion clip = painter.paintEngine()->systemClip();
    if (clip.isEmpty()) return false;
    QRegion region = clip & QRect(at, picture.size()) & target.rect();
    if (limit) region &= *limit;
    uchar* const pixels = EnginePixels(target);
    const qsizetype stride = target.bytesPerLine();
    for (const QRect& rect : region) {
        const std::size_t bytes = sizeof(quint32) * static_cast<std::size_t>(rect.width());
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            std::memcpy(pixels + y * stride + qsizetype(sizeof(quint32)) * rect.left(),
                        picture.constScanLine(y - at.y()) +
                            sizeof(quint32) * static_cast<std::size_t>(rect.left() - at.x()),
                        bytes);
        }
    }
    return true;
}

}  // namespace

const QImage* DeviceImage(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    return static_cast<const QImage*>(device);
}

std::optional<QPoint> WholePixelOrigin(const QPainter& painter, qreal ratio) {
    const QTransform device = painter.deviceTransform();
    const QPointF origin = device.map(QPointF(0, 0));
    if (device.type() > QTransform::TxScale || device.m11() != ratio || device.m22() != ratio ||
        origin != QPointF(origin.toPoint()))
        return std::nullopt;
    return origin.toPoint();
}

bool CopyToDevice(QPainter& painter, const QImage& picture, QPoint at) {
    return Copy(painter, picture, at, nullptr);
}

bool CopyToDevice(QPainter& painter, const QImage& picture, QPoint at, const QRegion& limit) {
    return Copy(painter, picture, at, &limit);
}

}  // namespace kilovue
