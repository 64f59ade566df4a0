#include "platform/shaped_button/shaped_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/widgets/captioned_edit.h"

namespace {

// Runs the event loop until it has blocked at least once, as the
// application does when it becomes idle.
void Idle(int milliseconds = 30) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop, blocking as the application does, until the
// condition holds or 5 s have passed; whether it holds.
bool IdleUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) Idle(10);
    return condition();
}

struct Point {
    double x, y;
    bool inside;
};

struct OutlineCase {
    const char* name;
    TIAeverButton::ButtonKind kind;
    int width, height;
    std::vector<Point> points;
    friend void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }
};

class IAeverButtonOutline : public ::testing::TestWithParam<OutlineCase> {};

// Points of each outline in its unturned box, from the shapes' description.
TEST_P(IAeverButtonOutline, PointsInsideAndOutside) {
    const OutlineCase& c = GetParam();
    const QPolygonF outline = TIAeverButton::Outline(c.kind, c.width, c.height);
    EXPECT_EQ(outline.boundingRect(), QRectF(0, 0, c.width, c.height));
    for (const Point& p : c.points)
        EXPECT_EQ(outline.containsPoint({p.x, p.y}, Qt::OddEvenFill), p.inside)
            << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, IAeverButtonOutline,
    ::testing::Values(OutlineCase{"arrow_99x73",
                                  TIAeverButton::bkArrow,
                                  99,
                                  73,
                                  {{10, 36, true},     // shaft
                                   {10, 20, false},    // above the shaft
                                   {10, 52, false},    // below it
                                   {52, 3, true},      // the head is full height at its base
                                   {97, 36, true},     // near the tip
                                   {95, 10, false}}},  // beside the tip
                      OutlineCase{"cross_81x81",
                                  TIAeverButton::bkCross,
                                  81,
                                  81,
                                  {{40, 40, true},
                                   {40, 1, true},     // the flat tip of the top arm
                                   {28, 3, false},    // the blunted end of the top arm
                                   {5, 5, false},     // corner
                                   {20, 20, false},   // beyond the diagonal across an inner corner
                                   {24, 24, true}}},  // on the arms' side of it
                      OutlineCase{"cross1_75x65",
                                  TIAeverButton::bkCross1,
                                  75,
                                  65,
                                  {{2, 2, true},  // corner square
                                   {73, 63, true},
                                   {37.5, 5, false},  // the top notch
                                   {37.5, 17, true},  // below its flat bottom
                                   {4, 32.5, false},  // the left notch
                                   {37.5, 32.5, true}}},
                      OutlineCase{"cutrect_73x65",
                                  TIAeverButton::bkCutRect,
                                  73,
                                  65,
                                  {{2, 2, false},  // top-left cut
                                   {71, 2, true},
                                   {71, 63, false},  // bottom-right cut
                                   {2, 63, true},
                                   {20, 2, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    int in, out;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.in; }
};

class IAeverButtonWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(IAeverButtonWrap, WithinMinus1799To1800) {
    EXPECT_EQ(TIAeverButton::WrapAngle(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    IAeverButtonAngle, IAeverButtonWrap,
    ::testing::Values(WrapCase{"0_0", 0, 0}, WrapCase{"1800_1800", 1800, 1800},
                      WrapCase{"1801_minus_1799", 1801, -1799},
                      WrapCase{"minus_1799_minus_1799", -1799, -1799},
                      WrapCase{"minus_1800_1800", -1800, 1800}, WrapCase{"3600_0", 3600, 0},
                      WrapCase{"5400_1800", 5400, 1800}, WrapCase{"minus_5400_1800", -5400, 1800},
                      WrapCase{"3640_40", 3640, 40}, WrapCase{"minus_3640_minus_40", -3640, -40},
                      // no overflow on the way
                      WrapCase{"int_max_847", INT_MAX, 847},
                      WrapCase{"int_min_minus_848", INT_MIN, -848}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IAeverButtonAngle, SettingWrapsTheAngle) {
    TIAeverButton button;
    button.SetButtonAngle(1801);
    EXPECT_EQ(button.ButtonAngle(), -1799);
}

class IAeverButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 300, 300);
        button = new TIAeverButton(window.get());
        button->SetCaption(QStringLiteral("Quitter"));
        button->SetButtonKind(TIAeverButton::bkCross1);
        button->SetButtonSize(75, 65);
        button->setGeometry(20, 104, 75, 65);
        other = new QLineEdit(window.get());
        other->setGeometry(200, 10, 80, 20);
    }
    void TearDown() override { window.reset(); }

    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A click as the window system delivers it: the application picks the
    // widget under the point, so masks count.
    void ClickAt(QPoint inWindow) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    }
    QPoint InWindow(QPointF inButton) const {
        return button->mapTo(window.get(), inButton.toPoint());
    }

    std::unique_ptr<QWidget> window;
    TIAeverButton* button = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(IAeverButtonTest, ClicksOnlyInsideTheShape) {
    Show();
    other->setFocus();
    QSignalSpy clicks(button, &TIAeverButton::Click);
    ClickAt(InWindow({37.5, 5}));  // in the top notch: the window gets it
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button->hasFocus());
    ClickAt(InWindow({37.5, 32.5}));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(button->hasFocus()) << "a press moves the focus onto the button";

    button->setEnabled(false);
    ClickAt(InWindow({37.5, 32.5}));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(IAeverButtonTest, PressAndReleaseMustBothBeInside) {
    Show();
    QSignalSpy clicks(button, &TIAeverButton::Click);
    const QPoint centre = InWindow({37.5, 32.5});
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(window->windowHandle(), InWindow({37.5, 5}));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, InWindow({37.5, 5}));
    EXPECT_EQ(clicks.count(), 0);
    // Another button than the left one does nothing.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, centre);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(IAeverButtonTest, SpaceAndEnterClickWhenFocused) {
    Show();
    QSignalSpy clicks(button, &TIAeverButton::Click);
    button->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(button, key);
    EXPECT_EQ(clicks.count(), 3);
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(clicks.count(), 3);
}

// The focus move of a press may run a check that disables the button or
// sends the focus elsewhere: then the press is not a click.
class FocusMoveUndone : public IAeverButtonTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FocusMoveUndone, SpendsThePress) {
    const bool disable = GetParam();
    auto* field = new TProLabelEdit(window.get());
    field->setGeometry(10, 250, 200, 21);
    Show();
    field->SetFocus();
    ASSERT_TRUE(field->Edit()->hasFocus());
    QObject::connect(field, &TProLabelEdit::Exit, field, [&, disable] {
        if (disable)
            button->setEnabled(false);
        else
            field->SetFocus();
    });
    QSignalSpy clicks(button, &TIAeverButton::Click);
    ClickAt(InWindow({37.5, 32.5}));
    EXPECT_EQ(clicks.count(), 0);
    // Once the check passes, the next click counts.
    delete field;
    button->setEnabled(true);
    ClickAt(InWindow({37.5, 32.5}));
    EXPECT_EQ(clicks.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(IAeverButtonTest, FocusMoveUndone, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "check_disables_the_button"
                                                           : "check_moves_the_focus_back");
                         });

TEST_F(IAeverButtonTest, TurningKeepsTheCentreAndTakesTheBoundingBox) {
    const QRect upright(20, 104, 75, 65);
    ASSERT_EQ(button->geometry(), upright);
    button->SetButtonAngle(900);  // a quarter turn: 65 wide, 75 high, same centre
    EXPECT_EQ(button->geometry(), QRect(25, 99, 65, 75));
    // At 45 degrees the corner squares reach (75 + 65) / sqrt(2) = 98.99 across.
    button->SetButtonAngle(450);
    EXPECT_EQ(button->geometry(), QRect(8, 87, 99, 99));
    // Counter-clockwise: the top-right corner square turns to the top, its
    // tip 3.5 pixels right of the centre (clockwise would put it left).
    EXPECT_TRUE(button->HitTest({54, 3}));
    EXPECT_FALSE(button->HitTest({45, 3}));
    // The mask follows the shape.
    EXPECT_TRUE(button->mask().contains(QPoint(54, 3)));
    EXPECT_FALSE(button->mask().contains(QPoint(45, 3)));
    EXPECT_FALSE(button->mask().contains(QPoint(2, 2)));
    // No drift after many steps.
    for (int step = 0; step < 300; ++step) button->SetButtonAngle(button->ButtonAngle() + 40);
    button->SetButtonAngle(0);
    EXPECT_EQ(button->geometry(), upright);
    // A move while turned carries the centre along.
    button->SetButtonAngle(300);
    button->SetLeft(button->Left() + 10);
    button->SetButtonAngle(0);
    EXPECT_EQ(button->geometry(), upright.translated(10, 0));
}

TEST_F(IAeverButtonTest, TurningWithTheTopLeftFixed) {
    button->SetRotationCenterFixed(false);
    button->SetButtonAngle(900);
    EXPECT_EQ(button->geometry(), QRect(20, 104, 65, 75));
}

TEST_F(IAeverButtonTest, RotatedTurnsUntilSwitchedOff) {
    button->SetRotated(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->ButtonAngle() >= 120; }, 5000));
    button->SetRotated(false);
    const int stopped = button->ButtonAngle();
    EXPECT_EQ(stopped % 40, 0) << "steps of RotatedAngle";
    QTest::qWait(200);
    EXPECT_EQ(button->ButtonAngle(), stopped) << "stops where it is";
}

// Enter and exit come from the idle check, also when the button moves away
// from a pointer that stays still.
TEST_F(IAeverButtonTest, HoverFoundWhenIdle) {
    Show();
    QSignalSpy enters(button, &TIAeverButton::MouseEnter);
    QSignalSpy exits(button, &TIAeverButton::MouseExit);
    QCursor::setPos(window->mapToGlobal(InWindow({37.5, 5})));  // the notch
    Idle();
    EXPECT_EQ(enters.count(), 0);
    QCursor::setPos(window->mapToGlobal(InWindow({37.5, 32.5})));
    Idle();
    EXPECT_EQ(enters.count(), 1);
    EXPECT_TRUE(button->Hovered());
    Idle();
    EXPECT_EQ(enters.count(), 1) << "no repeat while nothing changes";

    // A check that changed a hover may hold the next one back 40 ms.
    button->SetLeft(button->Left() + 100);  // the pointer stays
    EXPECT_TRUE(IdleUntil([&] { return exits.count() == 1; }));
    button->SetLeft(button->Left() - 100);
    EXPECT_TRUE(IdleUntil([&] { return enters.count() == 2; }));

    // Turning a notch under the pointer is leaving too.
    QCursor::setPos(window->mapToGlobal(InWindow({57.5, 15.5})));  // the top-right arm
    Idle();
    ASSERT_TRUE(button->Hovered());
    button->SetButtonAngle(450);
    ASSERT_FALSE(button->HitTest(button->mapFromGlobal(QCursor::pos())));
    EXPECT_TRUE(IdleUntil([&] { return exits.count() == 2; }));
    EXPECT_FALSE(button->Hovered());
}

// A half turn keeps the widget's box: only the shape says the pointer left.
TEST_F(IAeverButtonTest, HoverLeftWhenTheShapeTurnsInItsBox) {
    button->SetButtonKind(TIAeverButton::bkArrow);
    Show();
    QSignalSpy exits(button, &TIAeverButton::MouseExit);
    QCursor::setPos(window->mapToGlobal(InWindow({5, 24})));  // the shaft's left end
    ASSERT_TRUE(IdleUntil([&] { return button->Hovered(); }));
    const QRect box = button->geometry();
    button->SetButtonAngle(1800);
    ASSERT_EQ(button->geometry(), box);
    ASSERT_FALSE(button->HitTest({5, 24}));  // beside the head's tip now
    EXPECT_TRUE(IdleUntil([&] { return exits.count() == 1; }));
    EXPECT_FALSE(button->Hovered());
}

TEST_F(IAeverButtonTest, HoverHandlerThatMovesTheButtonAway) {
    // As "Impression...": entering moves the button 20 pixels right, leaving
    // moves it back; with the pointer on its leftmost pixels it goes back
    // and forth while the pointer stays.
    button->SetButtonKind(TIAeverButton::bkCutRect);
    QObject::connect(button, &TIAeverButton::MouseEnter, button, [&] { button->SetLeft(40); });
    QObject::connect(button, &TIAeverButton::MouseExit, button, [&] { button->SetLeft(20); });
    Show();
    QSignalSpy enters(button, &TIAeverButton::MouseEnter);
    QSignalSpy exits(button, &TIAeverButton::MouseExit);
    QCursor::setPos(window->mapToGlobal(QPoint(25, 150)));
    EXPECT_TRUE(IdleUntil([&] { return enters.count() >= 2; })) << "still going back and forth";
    EXPECT_GE(exits.count(), 1);
}

// The pointer as the window's own events tell it, never asked of the window
// system (which Wayland does not answer outside the program's windows): a
// move inside the window, not followed by the system's pointer, is hover;
// the window's leave event is leaving every button in it, whatever the
// system's pointer says.
TEST_F(IAeverButtonTest, HoverFromTheWindowsOwnEvents) {
    QCursor::setPos(0, 0);  // the system's pointer away from the window
    Show();
    Idle();
    QSignalSpy enters(button, &TIAeverButton::MouseEnter);
    QSignalSpy exits(button, &TIAeverButton::MouseExit);
    QTest::mouseMove(window->windowHandle(), InWindow({37.5, 32.5}));
    Idle();
    EXPECT_EQ(enters.count(), 1);
    EXPECT_TRUE(button->Hovered());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->windowHandle(), &leave);
    EXPECT_TRUE(IdleUntil([&] { return exits.count() == 1; }));
    EXPECT_FALSE(button->Hovered());

    // Back in (elsewhere: Qt drops a move to where the pointer already is),
    // then a window of the program's own opening over the pointer.
    QTest::mouseMove(window->windowHandle(), InWindow({36.5, 31.5}));
    ASSERT_TRUE(IdleUntil([&] { return button->Hovered(); }));
    QWidget cover;
    cover.setGeometry(window->geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::mouseMove(cover.windowHandle(), InWindow({35.5, 30.5}));
    EXPECT_TRUE(IdleUntil([&] { return !button->Hovered(); }))
        << "the covering window is under the pointer";
}

// A system pointer that stays on the button while the window leaves it
// (XWayland's stale answer): the leave event decides.
TEST_F(IAeverButtonTest, LeavingTheWindowFromOverTheButton) {
    Show();
    QCursor::setPos(window->mapToGlobal(InWindow({37.5, 32.5})));
    ASSERT_TRUE(IdleUntil([&] { return button->Hovered(); }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->windowHandle(), &leave);
    EXPECT_TRUE(IdleUntil([&] { return !button->Hovered(); }));
}

TEST_F(IAeverButtonTest, AccessibleAsAPushButton) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Quitter"));
    QSignalSpy clicks(button, &TIAeverButton::Click);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

// A turned button is drawn from pictures of its unturned face and caption,
// kept from one step to the next, and while it turns each angle's finished
// picture is kept and copied on the next turn. After any change of its look
// or of what lies behind it, at any angle, it must show exactly what a
// button made afresh with that look shows. The turning button is read back
// from the window's own pixels (grabbing repaints through another device).
TEST_F(IAeverButtonTest, TurnedButtonFollowsEveryChangeOfLook) {
    window->setAutoFillBackground(true);
    const auto setBackground = [](QWidget* w, QColor colour) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
    };
    setBackground(window.get(), QColor(0, 128, 0));
    button->SetButtonAngle(900);
    Show();
    other->setFocus();
    const auto shot = [&](TIAeverButton* b) {
        return window->grab(b->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto onScreen = [&](TIAeverButton* b) {
        QCoreApplication::processEvents();
        const QImage whole = window->grab().toImage();
        const double scale = whole.devicePixelRatio();
        const QRect g = b->geometry();
        return whole.copy(QRectF(QPointF(g.topLeft()) * scale, QSizeF(g.size()) * scale).toRect())
            .convertToFormat(QImage::Format_RGB32);
    };
    // A full turn by hand, each angle drawn on the window.
    const auto turnOnce = [&] {
        for (int step = 0; step < 90; ++step) {
            button->SetButtonAngle(button->ButtonAngle() + 40);
            QCoreApplication::processEvents();
        }
    };
    using Change = std::function<void(TIAeverButton*)>;
    const std::pair<const char*, Change> changes[] = {
        {"colour", [](TIAeverButton* b) { b->SetButtonColor(QColor(228, 193, 232)); }},
        {"second colour", [](TIAeverButton* b) { b->SetButtonColor1(QColor(20, 40, 160)); }},
        {"background",
         [&](TIAeverButton* b) { setBackground(b->parentWidget(), QColor(250, 240, 120)); }},
        {"caption", [](TIAeverButton* b) { b->SetCaption(QStringLiteral("Imprimer")); }},
        {"font",
         [](TIAeverButton* b) {
             QFont font = QApplication::font();
             font.setBold(true);
             font.setPointSize(font.pointSize() + 3);
             b->setFont(font);
         }},
        {"focus", [](TIAeverButton* b) { b->setFocus(); }},
        {"disabled", [](TIAeverButton* b) { b->setEnabled(false); }},
    };
    // Same fractional centre as the button, so the same resampling.
    const auto twinAt = [&](int angle, const std::vector<Change>& applied) {
        auto* twin = new TIAeverButton(window.get());
        twin->SetCaption(QStringLiteral("Quitter"));
        twin->SetButtonKind(TIAeverButton::bkCross1);
        twin->SetButtonSize(75, 65);
        twin->setGeometry(160, 180, 75, 65);
        twin->SetButtonAngle(angle);
        twin->show();
        for (const Change& c : applied) c(twin);
        return std::unique_ptr<TIAeverButton>(twin);
    };
    // Angles the turning from 900 passes through.
    const int angles[] = {60, 900, 1460, 1780, -1780, -460};
    const double dpr = window->devicePixelRatioF();

    std::vector<Change> applied;  // each change can be made again
    const auto reapply = [&] {
        for (const Change& c : applied) c(button);  // the focus back from a twin
    };
    QImage before = shot(button);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        button->SetRotatedTime(INT_MAX);  // turned by hand
        button->SetRotated(true);
        turnOnce();  // the angles of the look before the change are kept
        ASSERT_EQ(button->ButtonAngle(), 900);
        change(button);
        applied.push_back(change);
        const QImage now = shot(button);
        EXPECT_NE(now, before) << "the change shows";
        before = now;
        EXPECT_EQ(now, shot(twinAt(900, applied).get()));

        std::vector<QImage> fresh;
        for (const int angle : angles) fresh.push_back(onScreen(twinAt(angle, applied).get()));
        reapply();
        // The first turn with the new look keeps every angle, the second
        // copies them.
        turnOnce();
        EXPECT_GE(button->TurnBytes(), static_cast<std::size_t>(90 * 75 * 65 * 4 * dpr * dpr));
        EXPECT_LE(button->TurnBytes(), kilovue::TurnCache::kMaxPictureBytes + (1u << 20));
        for (std::size_t i = 0; i < std::size(angles); ++i) {
            SCOPED_TRACE(angles[i]);
            button->SetButtonAngle(angles[i]);
            EXPECT_EQ(onScreen(button), fresh[i]);
        }
        EXPECT_GE(button->TurnBytes(), static_cast<std::size_t>(90 * 75 * 65 * 4 * dpr * dpr))
            << "the pictures were kept, not drawn again";
        button->SetButtonAngle(900);
        button->SetRotated(false);
        EXPECT_EQ(button->TurnBytes(), 0u) << "nothing kept once stopped";
    }
}

// A button drawn over a plain background and read back from the window's
// own device pixels, as placed there.
struct DeviceCase {
    const char* name;
    TIAeverButton::ButtonKind kind;
    int width, height;
    int angle;
    bool turning;  // drawn while Rotated, from the kept pictures' path
    bool transparent;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
};

class DevicePixels : public ::testing::TestWithParam<DeviceCase> {
protected:
    static constexpr QRgb kBackground = qRgb(0, 128, 0);

    void SetUp() override {
        const DeviceCase& c = GetParam();
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 300, 300);
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, QColor(kBackground));
        window->setPalette(p);
        button = new TIAeverButton(window.get());
        button->SetCaption(QStringLiteral("Impression..."));
        button->SetButtonKind(c.kind);
        button->SetTransparent(c.transparent);
        button->SetButtonColor(QColor(228, 193, 232));
        button->SetButtonSize(c.width, c.height);
        // An odd place: at 1.5x the button starts half a device pixel into
        // one.
        button->setGeometry(41, 37, c.width, c.height);
        button->SetButtonAngle(c.angle);
        if (c.turning) {
            button->SetRotatedTime(INT_MAX);  // turned by hand
            button->SetRotated(true);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();  // a press moves the focus to the button
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ratio = window->devicePixelRatioF();
    }

    QImage Grab() const {
        QCoreApplication::processEvents();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The button's box in the window's device pixels, a pixel to spare.
    QRect DeviceBox() const {
        const QRectF g(button->geometry());
        return QRectF(g.topLeft() * ratio, g.size() * ratio).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    // The centre of a device pixel of the window, in the button's logical
    // coordinates.
    QPointF InButton(QPoint device) const {
        return (QPointF(device) + QPointF(0.5, 0.5)) / ratio - QPointF(button->pos());
    }
    // An event at a fractional place, delivered to the window as the
    // platform delivers it: Qt picks the widget under it by the masks.
    void Send(QEvent::Type type, QPointF inWindow, Qt::MouseButton which = Qt::NoButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::MouseButtons{};
        QMouseEvent event(type, inWindow, inWindow, window->mapToGlobal(inWindow), which, held, {});
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

    std::unique_ptr<QWidget> window;
    TIAeverButton* button = nullptr;
    double ratio = 1;
};

// Every device pixel of the window is painted as button exactly where the
// hit test says the button is: the drawn edge and the input agree to the
// device pixel at every scale, turned or not. At 1x the picture is the one
// the mask has always cut, its antialiased edge half a pixel inside: there a
// pixel of the button may stay bare, but only beside a painted one.
TEST_P(DevicePixels, PaintedWhereTheHitTestSays) {
    const QImage shot = Grab();
    ASSERT_EQ(shot.devicePixelRatio(), ratio);
    const QRect box = DeviceBox() & shot.rect();
    const auto drawn = [&](int x, int y) {
        return shot.rect().contains(x, y) && shot.pixel(x, y) != kBackground;
    };
    const auto besidePainted = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (drawn(x + dx, y + dy)) return true;
        return false;
    };
    int painted = 0;
    std::vector<QPoint> outside, bare;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool hit = button->HitTest(InButton({x, y}));
            painted += drawn(x, y);
            if (drawn(x, y) && !hit) outside.emplace_back(x, y);
            if (!drawn(x, y) && hit && (ratio != 1 || !besidePainted(x, y)))
                bare.emplace_back(x, y);
        }
    }
    EXPECT_GT(painted, 0);
    for (const auto& [what, pixels] : {std::pair{"painted off the button", &outside},
                                       std::pair{"on the button but bare", &bare}})
        EXPECT_TRUE(pixels->empty())
            << pixels->size() << " device pixels " << what << ", the first at "
            << pixels->front().x() << "," << pixels->front().y();
    if (const QByteArray dir = qgetenv("KILOVUE_SHOT_DIR"); !dir.isEmpty())
        shot.copy(box).save(
            QStringLiteral("%1/device_%2_%3.png")
                .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(GetParam().name))
                .arg(ratio));
}

// Along a slanted edge the button's region follows the exact outline to
// within a device pixel: a region made in logical pixels and scaled up
// would step by whole logical pixels, straying further.
TEST_P(DevicePixels, RegionFollowsTheOutlineToADevicePixel) {
    const QRegion region = button->DeviceShape();
    const QPainterPath exact =
        QTransform::fromScale(ratio, ratio)
            .map(button->Shape().translated(QPointF(button->mapTo(window.get(), QPoint(0, 0)))));
    const QRect box = DeviceBox();
    int far = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            // Inside by more than a pixel's reach, or outside by as much.
            const QRectF reach(centre - QPointF(1, 1), QSizeF(2, 2));
            const bool surelyIn = exact.contains(reach);
            const bool surelyOut = !exact.intersects(reach);
            if ((surelyIn && !region.contains({x, y})) || (surelyOut && region.contains({x, y})))
                ++far;
        }
    }
    EXPECT_EQ(far, 0);
}

// Qt hands the button every event in a logical pixel its device pixels
// touch; only those on its device pixels are on the button. Beside the
// drawn edge: no click, no hover; on it: both.
TEST_P(DevicePixels, EventsJustOutsideTheDrawnEdgeMissTheButton) {
    const QImage shot = Grab();
    const QRegion region = button->DeviceShape();
    const QRegion mask = button->mask().translated(button->pos());  // window's logical pixels
    // The first row end whose next pixel Qt still routes to the button;
    // at 1x there is none (the mask is the region) and the next pixel of
    // any row will do.
    std::optional<std::pair<QPoint, QPoint>> found;
    for (const QRect& r : region) {
        const QPoint inside(r.right(), r.top());
        const QPoint outside = inside + QPoint(1, 0);
        if (region.contains(outside)) continue;
        const QPointF logical = (QPointF(outside) + QPointF(0.5, 0.5)) / ratio;
        const bool routed = mask.contains(logical.toPoint());
        if (routed || (ratio == 1 && !found)) found = {inside, outside};
        if (routed) break;
    }
    ASSERT_TRUE(found);
    const auto [inside, outside] = *found;
    EXPECT_NE(shot.pixel(inside), kBackground);
    EXPECT_EQ(shot.pixel(outside), kBackground);

    QSignalSpy clicks(button, &TIAeverButton::Click);
    const auto at = [this](QPoint device) { return (QPointF(device) + QPointF(0.5, 0.5)) / ratio; };
    for (const auto& [device, on] : {std::pair{outside, false}, std::pair{inside, true}}) {
        SCOPED_TRACE(on ? "on the edge" : "beside it");
        const int before = clicks.count();
        Send(QEvent::MouseMove, at(device));
        EXPECT_TRUE(IdleUntil([&] { return button->Hovered() == on; }));
        Idle(60);  // past the pace of the hover checks
        EXPECT_EQ(button->Hovered(), on);
        Send(QEvent::MouseButtonPress, at(device), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at(device), Qt::LeftButton);
        EXPECT_EQ(clicks.count() - before, on ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IAeverButton, DevicePixels,
    ::testing::Values(
        DeviceCase{"arrow_99x73", TIAeverButton::bkArrow, 99, 73, 0, false, true},
        DeviceCase{"cross_91x81", TIAeverButton::bkCross, 91, 81, 0, false, true},
        DeviceCase{"cross1_75x65", TIAeverButton::bkCross1, 75, 65, 0, false, false},
        // the turned rim, drawn live over the turned face
        DeviceCase{"cross1_75x65_turned_300", TIAeverButton::bkCross1, 75, 65, 300, false, false},
        DeviceCase{"cross1_75x65_turning_1460", TIAeverButton::bkCross1, 75, 65, 1460, true, false},
        DeviceCase{"arrow_99x73_turned_minus_170", TIAeverButton::bkArrow, 99, 73, -170, false,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The face is painted inside the shape only, the area outside stays the
// parent's; a disabled button is paler. Set KILOVUE_SHOT_DIR to keep the
// pictures.
TEST_F(IAeverButtonTest, PaintsTheShape) {
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    window->setPalette(p);
    button->SetButtonColor(QColor(228, 193, 232));
    Show();
    const auto shot = [&] {
        return window->grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const double dpr = window->devicePixelRatioF();
    const auto at = [dpr](const QImage& image, QPointF logical) {
        return image.pixelColor((logical * dpr).toPoint());
    };
    const QImage enabled = shot();
    EXPECT_EQ(at(enabled, {37.5, 5}), QColor(0, 128, 0)) << "the notch shows the parent";
    EXPECT_NE(at(enabled, {37.5, 40}), QColor(0, 128, 0));
    button->setEnabled(false);
    const QImage disabled = shot();
    EXPECT_NE(at(disabled, {20, 20}), at(enabled, {20, 20}));
    if (const QByteArray dir = qgetenv("KILOVUE_SHOT_DIR"); !dir.isEmpty()) {
        enabled.save(QString::fromLocal8Bit(dir) + QStringLiteral("/button_enabled.png"));
        disabled.save(QString::fromLocal8Bit(dir) + QStringLiteral("/button_disabled.png"));
    }
}

}  // namespace
