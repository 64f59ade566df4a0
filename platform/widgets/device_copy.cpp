#include "platform/widgets/device_copy.h"

#include <QPaintEngine>
#include <QRegion>
#include <cstring>

namespace kilovue {

namespace {

bool Copy(QPainter& painter, const QImage& picture, QPoint at, const QRegion* limit) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto& target = *static_cast<QImage*>(device);
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != format) return false;
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty()) return false;
    QRegion region = clip & QRect(at, picture.size()) & target.rect();
    if (limit) region &= *limit;
    // The very pixels the paint engine writes to: the engine detached the
    // image when it began, and asking for writable bits again must not.
    auto* pixels = const_cast<uchar*>(target.constBits());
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
