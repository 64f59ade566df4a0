#pragma once
// A push button cut to a shape, with a gradient face, a three-dimensional
// rim and an embossed or pressed caption, able to turn about its centre.
//
// Geometry. The unturned shape fills ButtonWidth x ButtonHeight. The widget
// is the bounding box of the shape turned by ButtonAngle (tenths of a
// degree, counter-clockwise) about the centre of the widget's geometry;
// turning or resizing the shape keeps that centre (RotationCenterFixed, the
// default) or the top-left corner. Moving or resizing the widget from
// outside sets a new centre.
//
// Shape at device resolution. Which pixels belong to the button is decided
// in the window's device pixels (logical pixels times the device pixel
// ratio): the pixels whose centres the turned outline, as placed in the
// window, holds (at 1x: QRegion's fill of the outline rounded to whole
// pixels, the pixels the button has always had). Input and drawing both use that one region, so
// at 1.5x or 2x the edge is as fine as the screen, not stepped in whole
// logical pixels. The widget mask (recomputed on every turn, move or resize)
// is only the logical pixels those device pixels touch, which is what lets
// Qt hand the pointer's events to the button at all; a point inside the
// mask but off the device region is not on the button. At 1x the mask and
// the region are the same pixels.
//
// Input. Click: a left press and release inside the shape, or Space, Return
// or Enter while it has the focus. A press first moves the focus onto the
// button (focus policy StrongFocus); if that focus change disables the
// button or sends the focus elsewhere, the press does not count. A disabled
// button takes no input and is drawn faded.
//
// Hover. MouseEnter and MouseExit are found out each time the application
// becomes idle, from the window the pointer last entered or moved over and
// its place there: the widget under it (masks respected) is the one
// hovered. A button that moves or turns away from a still pointer gets
// MouseExit, and leaving the window is leaving the button. Nothing polls
// while nothing happens (see HoverWatcher).
//
// Accessibility: role push button, name = the caption, press action.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <concepts>
#include <cstdint>
#include <optional>

#include "platform/shaped_button/outlines.h"
#include "platform/shaped_button/turn_cache.h"
#include "platform/widgets/colors.h"

namespace kilovue {
class HoverWatcher;
}
class QMouseEvent;

class TIAeverButton : public QWidget {
    Q_OBJECT

public:
    enum ButtonKind { bkArrow, bkCross, bkCross1, bkCutRect };
    enum Button3DKind { dk3D, dk3dBorder };
    enum Caption3dKind { ckEmbossed, ckPressed };

    explicit TIAeverButton(QWidget* parent = nullptr);
    ~TIAeverButton() override;

    QString Caption() const { return caption_; }
    // Also the accessible name.
    void SetCaption(const QString& caption);

    ButtonKind Kind() const { return kind_; }
    void SetButtonKind(ButtonKind kind);
    Button3DKind Rim() const { return rim_; }
    void SetButton3DKind(Button3DKind rim);
    Caption3dKind CaptionKind() const { return captionKind_; }
    void SetCaption3dKind(Caption3dKind kind);

    // Transparent: the face lets what lies behind the button show through.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    // GradientFixed: the gradient keeps its direction on screen while the
    // shape turns.
    bool GradientFixed() const { return gradientFixed_; }
    void SetGradientFixed(bool on);

    // The gradient runs from ButtonColor (default clBtnFace) to
    // ButtonColor1 (default clBtnShadow) along GradientAngle (tenths of a
    // degree counter-clockwise from the x axis, 450). A whole number is a
    // 24-bit colour value as FromTColor reads it.
    QColor ButtonColor() const { return color_; }
    void SetButtonColor(const QColor& color);
    template <std::integral T>
    void SetButtonColor(T bgr) {
        SetButtonColor(kilovue::FromTColor(static_cast<std::uint32_t>(bgr)));
    }
    QColor ButtonColor1() const { return color1_; }
    void SetButtonColor1(const QColor& color);
    template <std::integral T>
    void SetButtonColor1(T bgr) {
        SetButtonColor1(kilovue::FromTColor(static_cast<std::uint32_t>(bgr)));
    }
    int GradientAngle() const { return gradientAngle_; }
    void SetGradientAngle(int tenthsOfDegree);

    // Rim width in logical pixels (default 2, at least 1).
    int ButtonDepth() const { return depth_; }
    void SetButtonDepth(int pixels);

    // The unturned shape's size; at least 1 x 1.
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonSize(int width, int height);

    // Tenths of a degree, counter-clockwise, kept within -1799..1800 by
    // whole turns (1801 becomes -1799).
    int ButtonAngle() const { return angle_; }
    void SetButtonAngle(int tenthsOfDegree);
    static int WrapAngle(int tenthsOfDegree);

    // While on, the shape turns by RotatedAngle tenths of a degree every
    // RotatedTime milliseconds (40 and 40). Off stops it where it is.
    bool Rotated() const { return rotated_; }
    void SetRotated(bool on);
    int RotatedAngle() const { return rotatedAngle_; }
    void SetRotatedAngle(int tenthsOfDegree) { rotatedAngle_ = tenthsOfDegree; }
    int RotatedTime() const { return rotatedTime_; }
    void SetRotatedTime(int milliseconds);

    bool RotationCenterFixed() const { return rotationCenterFixed_; }
    void SetRotationCenterFixed(bool on) { rotationCenterFixed_ = on; }

    // The widget's x in its parent.
    int Left() const { return x(); }
    void SetLeft(int x);

    // The turned outline in widget coordinates (logical pixels), exact; the
    // pixels that count as the button are DeviceShape's.
    QPainterPath Shape() const;
    // True when the point (widget coordinates, logical pixels, fractions
    // allowed) lies in a device pixel of the button's region.
    bool HitTest(const QPointF& point) const;
    // The button's device pixels, in the device pixels of its window.
    QRegion DeviceShape() const;
    // True while the idle check last found the pointer over the shape.
    bool Hovered() const { return hovered_; }

    // The outline of an unturned shape of the kind in a width x height box
    // with its top-left corner at (0, 0).
    static QPolygonF Outline(ButtonKind kind, double width, double height);

    QSize sizeHint() const override { return {buttonWidth_, buttonHeight_}; }

    // The bytes kept of the angles drawn while turning (pictures, masks'
    // background copy); none once the turning stops.
    std::size_t TurnBytes() const { return turns_.Bytes(); }

Q_SIGNALS:
    void Click();
    void MouseEnter();
    void MouseExit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class kilovue::HoverWatcher;
    // Makes the widget the bounding box of the turned shape about centre_
    // and recomputes the mask.
    void UpdateGeometry();
    void UpdateMask();
    // The device region of the turned outline mapped by `toDevice` (widget
    // logical coordinates to device pixels), from a one-entry cache.
    const QRegion& ShapeRegion(const QTransform& toDevice) const;
    // Widget coordinates to the window's device pixels.
    QTransform WindowDeviceTransform() const;
    // Below 1 device pixel a logical one, limits the painter to the button's
    // device pixels on the device it paints (at 1x the mask already does).
    void ClipToShape(QPainter& painter) const;
    // Where a mouse event happened in widget coordinates, with the fraction
    // of a logical pixel that Qt drops from position().
    QPointF EventPlace(const QMouseEvent& event) const;
    // The shape's centre in the window's device pixels: with the angle, what
    // the turning's kept masks and pictures are for.
    QPointF TurnKey() const;
    // Takes over a move or resize of the widget made from outside.
    void SyncCentre() const;
    // The shape's centre in widget coordinates.
    QPointF LocalCentre() const;
    void Turn();
    void SetHovered(bool over);
    QTransform ShapeTransform() const;
    // Draws the button as it stands, straight onto the widget: unturned, or
    // turned with a gradient that keeps its screen direction.
    void PaintStraight(QPainter& painter, kilovue::ButtonLook look) const;
    // Draws the turned button: the kept face and marks turned, the rim
    // between them live.
    void PaintTurned(QPainter& painter, kilovue::ButtonLook look);
    // Draws the unturned face and marks the turned button is made from.
    void DrawPictures(const kilovue::ButtonLook& look, qreal ratio);
    // Draws a step of the turning: the angle's kept picture copied in where
    // it stands over the same background, else drawn turned and kept.
    void PaintTurning(QPainter& painter, const kilovue::ButtonLook& look, const QRegion& region);
    // Where a step of the turning lies on the image being painted, in its
    // pixels: the widget's box, and the square every box of the turning
    // lies in.
    struct TurnPlace {
        const QImage* device;
        QRect box;
        QRect sweep;
    };
    // The place, when the whole widget (`region` to repaint) is painted onto
    // a 32-bit image at a whole-pixel place and scale, with the square
    // inside it; nothing otherwise, and the step is then drawn turned.
    std::optional<TurnPlace> TurningPlace(const QPainter& painter, const QRegion& region) const;
    // True when the face and marks were drawn for another look or
    // resolution (or not yet): they, and the angles kept, are out of date.
    bool PicturesStale(const kilovue::ButtonLook& look, qreal ratio) const;
    // The look without its placement on the widget.
    kilovue::ButtonLook Look() const;

    QString caption_;
    ButtonKind kind_ = bkArrow;
    Button3DKind rim_ = dk3D;
    Caption3dKind captionKind_ = ckEmbossed;
    bool transparent_ = false;
    bool gradientFixed_ = false;
    QColor color_;
    QColor color1_;
    int gradientAngle_ = 450;
    int depth_ = 2;
    int buttonWidth_ = 75;
    int buttonHeight_ = 65;
    int angle_ = 0;
    bool rotated_ = false;
    int rotatedAngle_ = 40;
    int rotatedTime_ = 40;
    bool rotationCenterFixed_ = true;
    QTimer turnTimer_;
    // The centre of the shape in the parent's coordinates, and the
    // geometry this button last gave itself.
    mutable QPointF centre_;
    mutable QRect placed_;
    bool pressed_ = false;  // the left button went down inside the shape
    bool pointerInside_ = false;
    bool hovered_ = false;
    // The unturned face and marks a turned button is drawn from, and the
    // look and resolution they were drawn for.
    QImage face_;
    QImage marks_;
    kilovue::ButtonLook cacheLook_;
    qreal cacheRatio_ = 0;
    // While turning: what each angle drawn so far needs again.
    kilovue::TurnCache turns_;
    // The last device region made, and the device polygon it was made of.
    mutable QPolygonF regionOf_;
    mutable QRegion region_;
};
