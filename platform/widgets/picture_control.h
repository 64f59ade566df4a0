#pragma once
// The picture control: shows a JPEG picture, shrunk proportionally to fit
// the control and drawn from its top-left corner. The compressed bytes are
// kept and decoded only when the control is first drawn, so a window opens
// without paying for the decoding until it paints.

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace kilovue {

// The picture as the control draws it: the JPEG's bytes, the box and the
// device pixel ratio it was made for, the size it is drawn at in logical
// pixels and the pixels themselves at that size times the ratio. A null
// image when the bytes could not be decoded.
struct PreparedPicture {
    QByteArray jpeg;
    QSize box;
    qreal devicePixelRatio = 0;
    QSize drawnSize;
    QImage image;
};

// Decodes and scales `jpeg` for a control of size `box` at
// `devicePixelRatio`: exactly what the control does on its first paint.
// It reads nothing but its arguments and touches no widget or pixmap, so
// it may run on any thread, even before the application object exists.
// On failure the image is null and *error says why.
PreparedPicture PreparePicture(const QByteArray& jpeg, QSize box, qreal devicePixelRatio,
                               QString* error);

}  // namespace kilovue

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The JPEG file's bytes; the next paint decodes them.
    void SetJpegData(const QByteArray& jpeg);

    // The size the picture is drawn at, in logical pixels: the picture's
    // own size when it fits, otherwise reduced by the smaller of the two
    // ratios with the other side truncated (800 x 600 in 537 x 409 gives
    // 537 x 402). Empty until the picture has been decoded.
    QSize DrawnSize() const { return drawnSize_; }

    bool Decoded() const { return decoded_; }
    // True when the bytes could not be decoded; the control then stays empty.
    bool Failed() const { return failed_; }

    static QSize FitProportional(QSize picture, QSize box);

    // A picture made ahead (on another thread, say), asked for once, by the
    // first paint that needs a picture. It is used only when it was made
    // from the same bytes for the control's size and the paint's device
    // pixel ratio; otherwise, or when it holds no picture, the control
    // decodes the bytes itself. The source may wait for the picture.
    using AheadSource = std::function<kilovue::PreparedPicture()>;
    void SetAhead(AheadSource source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Prepare(qreal devicePixelRatio);

    QByteArray jpeg_;
    AheadSource ahead_;
    QPixmap scaled_;  // at the device pixel ratio it was made for
    QSize drawnSize_;
    bool decoded_ = false;
    bool failed_ = false;
};
