#pragma once
// The picture control: shows a JPEG picture, shrunk proportionally to fit
// the control and drawn from its top-left corner. The compressed bytes are
// kept and decoded only when the control is first drawn, so a window opens
// without paying for the decoding until it paints.

#include <QByteArray>
#include <QPixmap>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Prepare(qreal devicePixelRatio);

    QByteArray jpeg_;
    QPixmap scaled_;  // at the device pixel ratio it was made for
    QSize pictureSize_;
    QSize drawnSize_;
    bool decoded_ = false;
    bool failed_ = false;
};
