#include "platform/shaped_button/shaped_button.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/shaped_button/hover.h"
#include "platform/shaped_button/outlines.h"
#include "platform/widgets/device_copy.h"

namespace {

class ButtonAccessible final : public QAccessibleWidget {
public:
    explicit ButtonAccessible(TIAeverButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TIAeverButton*>(widget())->Caption();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (widget()->isEnabled()) Q_EMIT static_cast<TIAeverButton*>(widget())->Click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* ButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TIAeverButton") && object && object->isWidgetType())
        return new ButtonAccessible(static_cast<TIAeverButton*>(object));
    return nullptr;
}

constexpr double kEpsilon = 1e-6;

}  // namespace

TIAeverButton::TIAeverButton(QWidget* parent)
    : QWidget(parent), color_(kilovue::clBtnFace), color1_(kilovue::clBtnShadow) {
    static const bool installed = (QAccessible::installFactory(ButtonFactory), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    // A coarse timer may fire up to 5 % early: the turning keeps its pace.
    turnTimer_.setTimerType(Qt::PreciseTimer);
    turnTimer_.setInterval(rotatedTime_);
    connect(&turnTimer_, &QTimer::timeout, this, &TIAeverButton::Turn);
    centre_ = QRectF(geometry()).center();
    UpdateGeometry();
    kilovue::HoverWatcher::Watch(this);
}

TIAeverButton::~TIAeverButton() { kilovue::HoverWatcher::Forget(this); }

void TIAeverButton::SetCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

void TIAeverButton::SetButtonKind(ButtonKind kind) {
    kind_ = kind;
    turns_.Clear();
    UpdateGeometry();
    update();
}

void TIAeverButton::SetButton3DKind(Button3DKind rim) {
    rim_ = rim;
    update();
}

void TIAeverButton::SetCaption3dKind(Caption3dKind kind) {
    captionKind_ = kind;
    update();
}

void TIAeverButton::SetTransparent(bool on) {
    transparent_ = on;
    update();
}

void TIAeverButton::SetGradientFixed(bool on) {
    gradientFixed_ = on;
    update();
}

void TIAeverButton::SetButtonColor(const QColor& color) {
    color_ = color;
    update();
}

void TIAeverButton::SetButtonColor1(const QColor& color) {
    color1_ = color;
    update();
}

void TIAeverButton::SetGradientAngle(int tenthsOfDegree) {
    gradientAngle_ = WrapAngle(tenthsOfDegree);
    update();
}

void TIAeverButton::SetButtonDepth(int pixels) {
    depth_ = std::max(pixels, 1);
    update();
}

void TIAeverButton::SetButtonSize(int width, int height) {
    buttonWidth_ = std::max(width, 1);
    buttonHeight_ = std::max(height, 1);
    turns_.Clear();
    UpdateGeometry();
    update();
}

int TIAeverButton::WrapAngle(int tenthsOfDegree) {
    const long long shifted = (static_cast<long long>(tenthsOfDegree) + 1799) % 3600;
    return static_cast<int>((shifted + 3600) % 3600) - 1799;
}

void TIAeverButton::SetButtonAngle(int tenthsOfDegree) {
    const int angle = WrapAngle(tenthsOfDegree);
    if (angle == angle_) return;
    angle_ = angle;
    UpdateGeometry();
    update();
}

void TIAeverButton::SetRotated(bool on) {
    rotated_ = on;
    if (!on) {
        turnTimer_.stop();
        turns_.Clear();
    } else if (!turnTimer_.isActive()) {
        turnTimer_.start();
    }
}

void TIAeverButton::SetRotatedTime(int milliseconds) {
    rotatedTime_ = std::max(milliseconds, 1);
    turnTimer_.setInterval(rotatedTime_);
}

void TIAeverButton::Turn() { SetButtonAngle(angle_ + rotatedAngle_); }

void TIAeverButton::SetLeft(int left) { move(left, y()); }

// Takes over a move or resize made from outside: a move carries the centre
// along, a new size sets the centre to the new box's centre.
void TIAeverButton::SyncCentre() const {
    const QRect now = geometry();
    if (now == placed_) return;
    if (now.size() == placed_.size())
        centre_ += QPointF(now.topLeft() - placed_.topLeft());
    else
        centre_ = QRectF(now).center();
    placed_ = now;
}

QPointF TIAeverButton::LocalCentre() const {
    SyncCentre();
    return centre_ - QPointF(pos());
}

QTransform TIAeverButton::ShapeTransform() const {
    const QPointF c = LocalCentre();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(-angle_ / 10.0);  // counter-clockwise on screen
    t.translate(-buttonWidth_ / 2.0, -buttonHeight_ / 2.0);
    return t;
}

void TIAeverButton::UpdateGeometry() {
    SyncCentre();
    QTransform turn;
    turn.rotate(-angle_ / 10.0);
    turn.translate(-buttonWidth_ / 2.0, -buttonHeight_ / 2.0);
    const QRectF box = turn.map(Outline(kind_, buttonWidth_, buttonHeight_)).boundingRect();
    if (!rotationCenterFixed_) {
        // Keep the top-left corner of the bounding box where it is.
        centre_ = QPointF(placed_.topLeft()) - box.topLeft();
    }
    const int left = static_cast<int>(std::floor(centre_.x() + box.left() + kEpsilon));
    const int top = static_cast<int>(std::floor(centre_.y() + box.top() + kEpsilon));
    const int right = static_cast<int>(std::ceil(centre_.x() + box.right() - kEpsilon));
    const int bottom = static_cast<int>(std::ceil(centre_.y() + box.bottom() - kEpsilon));
    const QRect next(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    placed_ = next;
    if (geometry() != next) setGeometry(next);
    UpdateMask();
}

QTransform TIAeverButton::WindowDeviceTransform() const {
    const qreal ratio = devicePixelRatioF();
    const QPoint place = mapTo(window(), QPoint(0, 0));
    return QTransform(ratio, 0, 0, ratio, place.x() * ratio, place.y() * ratio);
}

const QRegion& TIAeverButton::ShapeRegion(const QTransform& toDevice) const {
    const QPolygonF polygon =
        (ShapeTransform() * toDevice).map(Outline(kind_, buttonWidth_, buttonHeight_));
    if (polygon != regionOf_ || region_.isEmpty()) {
        regionOf_ = polygon;
        // At 1x the pixels the button has always had: the outline's corners
        // rounded to whole pixels first, as its picture there expects.
        region_ = toDevice.m11() == 1 ? QRegion(polygon.toPolygon(), Qt::WindingFill)
                                      : kilovue::PixelCentreRegion(polygon);
    }
    return region_;
}

QRegion TIAeverButton::DeviceShape() const { return ShapeRegion(WindowDeviceTransform()); }

QPointF TIAeverButton::TurnKey() const { return WindowDeviceTransform().map(LocalCentre()); }

namespace {

// The logical pixels (of the same window) a device pixel belongs to: the
// ones it overlaps, the one Qt rounds an event there to, and the one whose
// scaled box Qt lets paint it (the centre in (q, q + 1] times the ratio).
// The widget mask of them lets every event on the button's device pixels
// reach it, and its painting reach every one of them.
QRegion LogicalCover(const QRegion& device, qreal ratio, QPoint place) {
    if (ratio == 1) return device.translated(-place);
    const auto owner = [ratio](int pixel) {
        return static_cast<int>(std::ceil((pixel + 0.5) / ratio)) - 1;
    };
    const auto first = [&](int pixel) {
        return std::min(
            {static_cast<int>(std::floor(pixel / ratio)), qRound(pixel / ratio), owner(pixel)});
    };
    const auto last = [&](int pixel) {
        return std::max({static_cast<int>(std::ceil((pixel + 1) / ratio)) - 1,
                         qRound(pixel / ratio), owner(pixel)});
    };
    QRegion cover;
    for (const QRect& r : device)
        cover += QRect(QPoint(first(r.left()), first(r.top())),
                       QPoint(last(r.right()), last(r.bottom())));
    return cover.translated(-place);
}

}  // namespace

void TIAeverButton::UpdateMask() {
    // A turning button comes back to the same angles: their masks are kept.
    const QPointF key = TurnKey();
    if (const QRegion* kept = rotated_ ? turns_.Mask(angle_, key) : nullptr) {
        setMask(*kept);
    } else {
        const QRegion mask =
            LogicalCover(DeviceShape(), devicePixelRatioF(), mapTo(window(), QPoint(0, 0)));
        setMask(mask);
        if (rotated_) turns_.KeepMask(angle_, key, mask);
    }
    kilovue::HoverWatcher::Changed();
}

void TIAeverButton::resizeEvent(QResizeEvent*) {
    if (geometry() != placed_) UpdateGeometry();
}

void TIAeverButton::moveEvent(QMoveEvent*) {
    if (geometry() != placed_) UpdateGeometry();
}

QPolygonF TIAeverButton::Outline(ButtonKind kind, double width, double height) {
    return kilovue::ButtonOutline(static_cast<int>(kind), width, height);
}

QPainterPath TIAeverButton::Shape() const {
    QPainterPath path;
    path.addPolygon(ShapeTransform().map(Outline(kind_, buttonWidth_, buttonHeight_)));
    path.closeSubpath();
    return path;
}

bool TIAeverButton::HitTest(const QPointF& point) const {
    // An event's place in device pixels comes back from logical ones through
    // a division: a hair below a whole pixel is that pixel.
    const QPointF device = WindowDeviceTransform().map(point);
    const QPoint pixel(static_cast<int>(std::floor(device.x() + kEpsilon)),
                       static_cast<int>(std::floor(device.y() + kEpsilon)));
    return DeviceShape().contains(pixel);
}

// Qt hands a widget its mouse events at whole logical pixels; the window's
// own place of the event keeps the fraction that a device pixel between two
// logical ones needs. An event not carrying its window's place (one sent
// straight to the widget) has its own place there instead.
QPointF TIAeverButton::EventPlace(const QMouseEvent& event) const {
    const QPointF inWindow = event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF delivered = event.position();
    const bool sameSpot =
        std::abs(inWindow.x() - delivered.x()) < 1 && std::abs(inWindow.y() - delivered.y()) < 1;
    return sameSpot ? inWindow : delivered;
}

void TIAeverButton::ClipToShape(QPainter& painter) const {
    if (devicePixelRatioF() == 1) return;
    // A QRegion clip is taken in the painter's full transform: with the
    // world transform undoing the device one, in device pixels.
    const QTransform toDevice = painter.deviceTransform();
    const QRegion& region = ShapeRegion(toDevice);
    painter.setWorldTransform(toDevice.inverted());
    painter.setClipRegion(region, Qt::IntersectClip);
    painter.resetTransform();
}

void TIAeverButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HitTest(EventPlace(*event))) {
        event->ignore();
        return;
    }
    // Qt moved the focus here before delivering the press. If that move
    // ran a check that sent the focus elsewhere or disabled the button,
    // the press is spent.
    if (!isEnabled()) return;
    if ((focusPolicy() & Qt::ClickFocus) && window()->focusWidget() != this) return;
    pressed_ = true;
    pointerInside_ = true;
    update();
}

void TIAeverButton::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    const bool inside = HitTest(EventPlace(*event));
    if (inside != pointerInside_) {
        pointerInside_ = inside;
        update();
    }
}

void TIAeverButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    pointerInside_ = false;
    update();
    if (isEnabled() && HitTest(EventPlace(*event))) Q_EMIT Click();
}

void TIAeverButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) Q_EMIT Click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TIAeverButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TIAeverButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    pressed_ = false;
    update();
}

void TIAeverButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) pressed_ = false;
    QWidget::changeEvent(event);
}

void TIAeverButton::SetHovered(bool over) {
    if (over == hovered_) return;
    hovered_ = over;
    if (over)
        Q_EMIT MouseEnter();
    else
        Q_EMIT MouseExit();
}

kilovue::ButtonLook TIAeverButton::Look() const {
    kilovue::ButtonLook look;
    look.outline = Outline(kind_, buttonWidth_, buttonHeight_);
    look.width = buttonWidth_;
    look.height = buttonHeight_;
    look.color = color_;
    look.color1 = color1_;
    look.gradientAngle = gradientAngle_;
    look.depth = depth_;
    look.border = rim_ == dk3dBorder;
    look.captionPressed = captionKind_ == ckPressed;
    look.transparent = transparent_;
    look.enabled = isEnabled();
    look.down = pressed_ && pointerInside_;
    look.focused = hasFocus();
    look.caption = caption_;
    look.font = font();
    look.text = palette().color(QPalette::Active, QPalette::ButtonText);
    look.disabledText = palette().color(QPalette::Disabled, QPalette::ButtonText);
    look.devicePixel = 1 / devicePixelRatioF();
    return look;
}

namespace {

// Everything the unturned picture depends on, apart from the placement.
bool SameLook(const kilovue::ButtonLook& a, const kilovue::ButtonLook& b) {
    return a.outline == b.outline && a.width == b.width && a.height == b.height &&
           a.color == b.color && a.color1 == b.color1 && a.gradientAngle == b.gradientAngle &&
           a.depth == b.depth && a.border == b.border && a.captionPressed == b.captionPressed &&
           a.transparent == b.transparent && a.enabled == b.enabled && a.down == b.down &&
           a.focused == b.focused && a.caption == b.caption && a.font == b.font &&
           a.text == b.text && a.disabledText == b.disabledText && a.devicePixel == b.devicePixel;
}

// The unturned picture keeps a transparent pixel round the box, so that
// resampling at the edges blends into nothing.
constexpr int kPad = 1;

}  // namespace

bool TIAeverButton::PicturesStale(const kilovue::ButtonLook& look, qreal ratio) const {
    return face_.isNull() || cacheRatio_ != ratio || !SameLook(cacheLook_, look);
}

void TIAeverButton::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    ClipToShape(painter);
    const kilovue::ButtonLook look = Look();
    if (angle_ == 0 || gradientFixed_)
        PaintStraight(painter, look);
    else if (!rotated_)
        PaintTurned(painter, look);
    else
        PaintTurning(painter, look, event->region());
}

void TIAeverButton::PaintStraight(QPainter& painter, kilovue::ButtonLook look) const {
    look.shape = ShapeTransform();
    const QPointF c = LocalCentre();
    look.gradientFrame.translate(c.x(), c.y());
    if (!gradientFixed_) look.gradientFrame.rotate(-angle_ / 10.0);
    look.gradientFrame.translate(-buttonWidth_ / 2.0, -buttonHeight_ / 2.0);
    kilovue::PaintButton(painter, look);
}

// An angle drawn before over the same background is copied from the device
// pixels it came out as.
void TIAeverButton::PaintTurning(QPainter& painter, const kilovue::ButtonLook& look,
                                 const QRegion& region) {
    // The kept pictures show the look and resolution they were drawn with.
    if (PicturesStale(look, devicePixelRatioF())) turns_.Clear();
    const std::optional<TurnPlace> place = TurningPlace(painter, region);
    if (!place) {
        PaintTurned(painter, look);
        return;
    }
    const QPointF key = TurnKey();
    if (turns_.SameBackground(*place->device, place->box, place->sweep)) {
        if (const QImage* kept = turns_.Picture(angle_, key)) {
            if (kilovue::CopyToDevice(painter, *kept, place->box.topLeft())) return;
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(0, 0), *kept);
            return;
        }
    }
    PaintTurned(painter, look);
    painter.end();
    turns_.KeepPicture(angle_, key, *place->device, place->box);
}

std::optional<TIAeverButton::TurnPlace> TIAeverButton::TurningPlace(const QPainter& painter,
                                                                    const QRegion& region) const {
    const qreal ratio = devicePixelRatioF();
    const QImage* device = kilovue::DeviceImage(painter);
    const std::optional<QPoint> origin = kilovue::WholePixelOrigin(painter, ratio);
    if (!device || !origin || ratio != std::round(ratio) || !region.contains(rect()))
        return std::nullopt;
    const int scale = static_cast<int>(ratio);
    const QRect box(*origin, size() * scale);
    // The square every box of the turning lies in: the shape's diagonal
    // round its centre, and a pixel to spare for the rounding of the box.
    const QPoint middle = painter.deviceTransform().map(LocalCentre()).toPoint();
    const int reach =
        static_cast<int>(std::ceil(std::hypot(buttonWidth_, buttonHeight_) / 2 + 2)) * scale;
    const QRect sweep(middle - QPoint(reach, reach), QSize(2 * reach, 2 * reach));
    // Otherwise a picture of part of the window.
    if (device->depth() != 32 || !device->rect().contains(sweep)) return std::nullopt;
    return TurnPlace{device, box, sweep};
}

void TIAeverButton::PaintTurned(QPainter& painter, kilovue::ButtonLook look) {
    // The face and the marks are pictures drawn once per look and
    // resolution, then drawn turned; the rim between them is lit from a
    // fixed light and drawn on the turned shape.
    const qreal ratio = devicePixelRatioF();
    if (PicturesStale(look, ratio)) DrawPictures(look, ratio);
    const QTransform shape = ShapeTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(shape);
    painter.drawImage(QPointF(-kPad, -kPad), face_);
    painter.resetTransform();
    look.shape = shape;
    kilovue::PaintButton(painter, look, kilovue::kButtonRimGrown);
    painter.setOpacity(1);
    painter.setTransform(shape);
    painter.drawImage(QPointF(-kPad, -kPad), marks_);
}

void TIAeverButton::DrawPictures(const kilovue::ButtonLook& look, qreal ratio) {
    const QSize pixels(static_cast<int>(std::ceil((buttonWidth_ + 2 * kPad) * ratio)),
                       static_cast<int>(std::ceil((buttonHeight_ + 2 * kPad) * ratio)));
    kilovue::ButtonLook unturned = look;
    unturned.shape = QTransform::fromTranslate(kPad, kPad);
    unturned.gradientFrame = unturned.shape;
    for (auto [image, part] :
         {std::pair{&face_, kilovue::kButtonFace}, std::pair{&marks_, kilovue::kButtonMarks}}) {
        *image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(ratio);
        image->fill(Qt::transparent);
        QPainter picture(image);
        kilovue::PaintButton(picture, unturned, part);
    }
    cacheLook_ = look;
    cacheRatio_ = ratio;
}
