/*
 * Tests the gauge by rendering it and reading its pixels back: how far the bar fills, how progress
 * is clamped, where the frame lies, when it repaints and what assistive tools read. FilledColumns
 * counts the fill-coloured columns along the row at y 16. The parameterized cases compare the
 * clamped Progress and that count for values inside and outside 0..100. The other tests check the
 * black frame and white remainder, that an unchanged value or colour schedules no paint, and that
 * the gauge is reported as static text named by the window, with no value.
 */
#include "platform/widgets/gauge.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

namespace {

const QColor kLightBlue(128, 128, 255);

// The columns the bar fills, read back from a rendering of the gauge.
int FilledColumns(TGauge& gauge, const QColor& colour) {
    const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double dpr = gauge.devicePixelRatioF();
    int filled = 0;
    for (int x = 0; x < gauge.width(); ++x) {
        // Samples the centre of each logical column, scaled by the device pixel ratio; y 16 is the
        // middle row of the 33-pixel height.
        const QPoint at(static_cast<int>((x + 0.5) * dpr), static_cast<int>(16 * dpr));
        if (image.pixelColor(at) == colour) ++filled;
    }
    return filled;
}

struct FillCase {
    const char* name;
    qint64 set;
    qint64 progress;
    // Worked values: 50 gives 480*50/100 = 240, less 1 = 239; 1 gives Trunc(4.8) = 4, less 1 = 3;
    // 99 gives Trunc(475.2) - 1 = 474; 100 gives 479; 0 fills no column.
    int columns;  // Trunc(480 * progress / 100) - 1 columns inside the frame
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class GaugeFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(GaugeFill, WidthFollowsProgress) {
    const FillCase& c = GetParam();
    TGauge gauge;
    // A width of 481 puts the frame in columns 0 and 480, leaving 479 inner columns, which is the
    // full count.
    gauge.resize(481, 33);
    gauge.SetForeColor(kLightBlue);
    gauge.SetProgress(c.set);
    EXPECT_EQ(gauge.Progress(), c.progress);
    EXPECT_EQ(FilledColumns(gauge, kLightBlue), c.columns);
}

// The out-of-range cases clamp: -5 reads back as 0, while 150 and 2^40 read back as 100.
INSTANTIATE_TEST_SUITE_P(Gauge, GaugeFill,
                         ::testing::Values(FillCase{"zero", 0, 0, 0}, FillCase{"one", 1, 1, 3},
                                           FillCase{"fifty", 50, 50, 239},
                                           FillCase{"ninety_nine", 99, 99, 474},
                                           FillCase{"full", 100, 100, 479},
                                           FillCase{"below_min", -5, 0, 0},
                                           FillCase{"above_max", 150, 100, 479},
                                           FillCase{"far_above", 1LL << 40, 100, 479}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gauge, FrameInsideAndColour) {
    TGauge gauge;
    gauge.resize(481, 33);
    gauge.SetProgress(50);
    gauge.SetForeColor(QColor(255, 0, 0));
    const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double d = gauge.devicePixelRatioF();
    const auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>((x + 0.5) * d), static_cast<int>((y + 0.5) * d));
    };
    EXPECT_EQ(at(0, 16), Qt::black);
    EXPECT_EQ(at(480, 16), Qt::black);
    EXPECT_EQ(at(100, 0), Qt::black);
    EXPECT_EQ(at(100, 32), Qt::black);
    EXPECT_EQ(at(1, 1), QColor(255, 0, 0)) << "fill over the full inner height";
    // The red fill runs from column 1 through column 239, matching the 239 columns for 50, so
    // column 240 is the first white one.
    EXPECT_EQ(at(239, 31), QColor(255, 0, 0));
    EXPECT_EQ(at(240, 16), Qt::white);
    EXPECT_EQ(at(479, 31), Qt::white);
}

// Counts paint events of a shown gauge.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(Gauge, RepaintsOnlyOnAChange) {
    TGauge gauge;
    gauge.resize(481, 33);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    PaintCounter counter;
    gauge.installEventFilter(&counter);
    QTest::qWait(20);
    // Paints caused by showing the window are discarded, so only paints caused by the calls below
    // are counted.
    counter.paints = 0;
    gauge.SetProgress(0);
    // -3 clamps to the 0 already set, so it counts as no change, like setting the current colour
    // again.
    gauge.SetProgress(-3);  // limited to 0: no change
    gauge.SetForeColor(gauge.ForeColor());
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);
    gauge.SetProgress(42);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    counter.paints = 0;
    gauge.SetForeColor(QColor(1, 2, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
}

// The position is in tenths of what the window shows (70 for 7 %): a reader
// that read it as a value would say ten times too much. The gauge is read
// by the name and description the window gives it, and offers no value.
TEST(Gauge, ReadByItsNameNeverByItsDrawingScale) {
    TGauge gauge;
    gauge.setAccessibleName(QStringLiteral("Jauge : 7.00 %"));
    // 70 stands for 7 %, which is why Value must not expose 70 and the window-given name carries
    // the reading.
    gauge.SetProgress(70);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Jauge : 7.00 %"));
    EXPECT_EQ(a->valueInterface(), nullptr);
    EXPECT_FALSE(a->text(QAccessible::Value).contains(QStringLiteral("70")));
    EXPECT_TRUE(gauge.accessibleDescription().isEmpty());
}

}  // namespace
