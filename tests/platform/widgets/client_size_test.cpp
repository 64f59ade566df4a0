#include "platform/widgets/client_size.h"

#include <gtest/gtest.h>

#include <QSize>
#include <QTest>
#include <QWidget>
#include <ostream>

// Run on native Wayland under QT_SCALE_FACTOR=2, where Qt 6.4 recomputes a
// window's size from its frame with the title bar's 1.5-pixel margins
// rounded, at every configure that leaves the size to the client.

void PrintTo(QSize size, std::ostream* os) { *os << size.width() << "x" << size.height(); }

namespace {

using kilovue::HoldClientSize;
using kilovue::kDriftWindowMs;
using kilovue::OnWayland;

const QSize kDesigned(610, 277);

// A window shown at kDesigned and left until Qt's resizes of its first
// configures are over.
void ShowAndSettle(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(kDriftWindowMs + 300);
}

class HeldClientSize : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnWayland()) GTEST_SKIP() << "the drift is Qt's on Wayland";
        held.resize(kDesigned);
        HoldClientSize(held);
    }
    QWidget held;
};

// The unguarded window shows the fault the guard is for; the guarded one
// keeps its size through the first showing and through each showing again.
TEST_F(HeldClientSize, DriftAtShowingUndone) {
    QWidget bare;
    bare.resize(kDesigned);
    ShowAndSettle(bare);
    EXPECT_NE(bare.size(), kDesigned) << "Qt no longer drifts here: the guard may be needless";
    ShowAndSettle(held);
    EXPECT_EQ(held.size(), kDesigned);
    held.hide();
    ShowAndSettle(held);
    EXPECT_EQ(held.size(), kDesigned);
}

// A size given after showing (by the user's drag or by the program) is the
// one held from then on, however small the change once the moment of Qt's
// resizes has passed.
TEST_F(HeldClientSize, GivenSizeKeptAndHeld) {
    ShowAndSettle(held);
    const QSize nudged = kDesigned + QSize(1, 1);
    held.resize(nudged);
    QTest::qWait(300);
    EXPECT_EQ(held.size(), nudged);

    const QSize larger(700, 350);
    held.resize(larger);
    QTest::qWait(300);
    EXPECT_EQ(held.size(), larger);
    held.hide();
    ShowAndSettle(held);
    EXPECT_EQ(held.size(), larger);
}

// Maximized, the window takes the compositor's size; restored, it comes
// back to its own, not to the one Qt remembered with its drift.
TEST_F(HeldClientSize, BackFromMaximizeAtItsSize) {
    ShowAndSettle(held);
    held.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.width() > kDesigned.width() + 10; }, 5000))
        << "maximized at " << held.width() << "x" << held.height();
    held.setWindowState(Qt::WindowNoState);
    QTest::qWait(kDriftWindowMs + 300);
    EXPECT_EQ(held.size(), kDesigned);
    EXPECT_TRUE(held.isVisible());
}

}  // namespace
