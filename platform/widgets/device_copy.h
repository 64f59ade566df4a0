#pragma once
// Copying finished pixels straight into the image a widget is painted on.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <optional>

namespace kilovue {

// The image the painter paints on, when it paints on one (a widget painted
// into its window's backing store), else null. What it shows is what has
// been painted so far.
const QImage* DeviceImage(const QPainter& painter);

// Where the painter's logical (0, 0) lies on its device, when it paints at
// `ratio` device pixels a logical one, unturned and on a whole device pixel:
// then a picture of device pixels can go in one for one. Nothing otherwise.
std::optional<QPoint> WholePixelOrigin(const QPainter& painter, qreal ratio);

// Puts `picture` into the image the painter paints on, its top-left pixel at
// `at` (device pixels), inside the painter's system clip only (the part of
// the widget being repainted): the picture's pixels replace the device's,
// as CompositionMode_Source would. For an opaque RGB32 picture that is also
// what the default composition gives.
//
// QPainter gives the same result, but with a clip of many rectangles (a
// shaped widget, or what lies behind one) it hands the rows to Qt's thread
// pool and waits for them: for the few thousand pixels of a step of a
// turning button, waking those threads costs more than the copy.
//
// Returns false, and changes nothing, where the painter paints on anything
// but a 32-bit image the picture can be copied into as it is (RGB32 or the
// device's own format), or has no system clip.
bool CopyToDevice(QPainter& painter, const QImage& picture, QPoint at);
// The same, further held within `limit` (device pixels).
bool CopyToDevice(QPainter& painter, const QImage& picture, QPoint at, const QRegion& limit);

}  // namespace kilovue
