#include "platform/widgets/picture_control.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtGlobal>
#include <utility>

#include "platform/widgets/device_copy.h"
#include "platform/widgets/jpeg_image.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Nothing but the picture is drawn; where it does not reach, the parent
    // shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetJpegData(const QByteArray& jpeg) {
    jpeg_ = jpeg;
    scaled_ = QPixmap();
    drawnSize_ = QSize();
    decoded_ = false;
    failed_ = false;
    update();
}

QSize TImage::FitProportional(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) return QSize();
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 bw = box.width(), bh = box.height();
    if (bw * ph <= bh * pw) return QSize(int(bw), int(ph * bw / pw));
    return QSize(int(pw * bh / ph), int(bh));
}

namespace kilovue {

PreparedPicture PreparePicture(const QByteArray& jpeg, QSize box, qreal devicePixelRatio,
                               QString* error) {
    PreparedPicture prepared{jpeg, box, devicePixelRatio, QSize(), QImage()};
    // Only the headers are read to place the picture; libjpeg then decodes
    // it already reduced to about the device pixels it will cover.
    const QSize drawn = TImage::FitProportional(kilovue::JpegPictureSize(jpeg, error), box);
    const QSize device(qRound(drawn.width() * devicePixelRatio),
                       qRound(drawn.height() * devicePixelRatio));
    if (device.isEmpty()) return prepared;
    QImage picture = kilovue::DecodeJpeg(jpeg, error, device);
    if (picture.isNull()) return prepared;
    // The decoded picture goes as soon as it is scaled: the peak memory
    // holds the picture at most twice.
    if (picture.size() != device)
        picture = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    prepared.drawnSize = drawn;
    prepared.image = std::move(picture);
    return prepared;
}

}  // namespace kilovue

void TImage::SetAhead(AheadSource source) { ahead_ = std::move(source); }

// Decodes (once per device pixel ratio) and keeps only the picture scaled
// to the device pixels it covers, so repaints are a plain copy.
void TImage::Prepare(qreal devicePixelRatio) {
    if (failed_) return;
    if (decoded_ && !scaled_.isNull() && scaled_.devicePixelRatio() == devicePixelRatio) return;
    kilovue::PreparedPicture prepared;
    if (AheadSource ahead = std::exchange(ahead_, nullptr)) prepared = ahead();
    QString error;
    if (prepared.image.isNull() || prepared.jpeg != jpeg_ || prepared.box != size() ||
        prepared.devicePixelRatio != devicePixelRatio)
        prepared = kilovue::PreparePicture(jpeg_, size(), devicePixelRatio, &error);
    if (prepared.image.isNull()) {
        failed_ = true;
        drawnSize_ = QSize();
        qWarning("picture control: %s", qUtf8Printable(error));
        return;
    }
    decoded_ = true;
    drawnSize_ = prepared.drawnSize;
    // The pixmap takes the scaled pixels over instead of copying them.
    scaled_ = QPixmap::fromImage(std::move(prepared.image));
    scaled_.setDevicePixelRatio(devicePixelRatio);
}

void TImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scaled_ = QPixmap();  // remade at the new size by the next paint
}

void TImage::paintEvent(QPaintEvent* event) {
    if (jpeg_.isEmpty()) return;
    Prepare(devicePixelRatioF());
    if (scaled_.isNull()) return;
    QPainter painter(this);
    // Drawn at one device pixel per picture pixel, the picture is copied
    // straight in: behind a shaped button the region to repaint is a stack
    // of small rectangles, which QPainter would share out to its threads.
    if (const auto origin = kilovue::WholePixelOrigin(painter, scaled_.devicePixelRatio());
        origin && kilovue::CopyToDevice(painter, scaled_.toImage(), *origin,
                                        painter.deviceTransform().map(event->region())))
        return;
    painter.setClipRegion(event->region());
    painter.drawPixmap(QPoint(0, 0), scaled_);
}
