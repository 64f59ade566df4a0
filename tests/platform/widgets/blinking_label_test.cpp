#include "platform/widgets/blinking_label.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// Blink semantics, with a short period. A check that depends on the
// machine keeping up is skipped when it did not.
class ClignoteLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<QWidget>();  // never shown: the label's own flag counts
        label = new TClignoteLabel(parent.get());
        label->setText(QStringLiteral("Hospitalisation"));
        label->SetClignoteRate(kPeriod);
    }
    static constexpr int kPeriod = 300;
    std::unique_ptr<QWidget> parent;
    TClignoteLabel* label = nullptr;
};

TEST_F(ClignoteLabelTest, Defaults) {
    TClignoteLabel fresh;
    EXPECT_EQ(fresh.ClignoteRate(), 800);
    EXPECT_FALSE(fresh.ClignoteEnabled());
}

TEST_F(ClignoteLabelTest, FirstFlipOnePeriodAfterSwitchingOnThenEveryPeriod) {
    QElapsedTimer clock;
    label->SetClignoteEnabled(true);
    clock.start();
    QTest::qWait(kPeriod / 2);
    const bool shownAtHalf = label->Lit();
    if (clock.elapsed() >= kPeriod) GTEST_SKIP() << "the machine stalled";
    EXPECT_TRUE(shownAtHalf) << "no flip before one period";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->Lit(); }, 10 * kPeriod));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->Lit(); }, 10 * kPeriod));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->Lit(); }, 10 * kPeriod));
    EXPECT_TRUE(label->ClignoteEnabled());
    EXPECT_FALSE(label->isHidden()) << "the blink is drawn, never a change of visibility";
}

// Records when the label's blink phase flips, from the moment of start.
class FlipClock : public QObject {
public:
    explicit FlipClock(TClignoteLabel* label) {
        connect(label, &TClignoteLabel::Flipped, this,
                [this] { flips.push_back(clock_.nsecsElapsed() / 1000); });  // microseconds
    }
    void Start() { clock_.start(); }
    std::vector<qint64> flips;

private:
    QElapsedTimer clock_;
};

// A coarse timer may fire up to 5 % early (the first flip 760 ms after
// switching on at 800 ms); the blink never comes before its period, nor
// before a whole number of periods from the start.
TEST_F(ClignoteLabelTest, FlipsNeverComeEarly) {
    FlipClock flips(label);
    flips.Start();
    label->SetClignoteEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flips.flips.size() >= 3; }, 20 * kPeriod));
    for (std::size_t i = 0; i < flips.flips.size(); ++i)
        EXPECT_GE(flips.flips[i], static_cast<qint64>(i + 1) * kPeriod * 1000) << "flip " << i;
}

TEST_F(ClignoteLabelTest, SwitchingOffStopsAndShows) {
    label->SetClignoteEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->Lit(); }, 10 * kPeriod));
    label->SetClignoteEnabled(false);
    EXPECT_TRUE(label->Lit());
    QTest::qWait(2 * kPeriod + 50);
    EXPECT_TRUE(label->Lit()) << "the timer stopped";
    // Switching off a label that does not blink shows it too.
    label->setVisible(false);
    label->SetClignoteEnabled(false);
    EXPECT_FALSE(label->isHidden());
}

TEST_F(ClignoteLabelTest, SwitchingOnAgainRestartsThePeriod) {
    QElapsedTimer clock;
    label->SetClignoteEnabled(true);
    QTest::qWait(kPeriod * 2 / 3);
    label->SetClignoteEnabled(false);
    label->SetClignoteEnabled(true);
    clock.start();
    QTest::qWait(kPeriod * 2 / 3);  // past the first period, short of the second
    const bool shown = label->Lit();
    if (clock.elapsed() >= kPeriod) GTEST_SKIP() << "the machine stalled";
    EXPECT_TRUE(shown);
}

TEST_F(ClignoteLabelTest, OpaqueBackgroundAndGreyedWhenDisabled) {
    label->SetBackgroundColor(QColor(228, 193, 232));
    QPalette p = label->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(255, 0, 0));
    p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(p);
    label->resize(label->sizeHint());
    QFont bold = label->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    label->setFont(bold);
    label->resize(label->sizeHint());
    // Pixels of the background colour, and pixels of the text in red.
    const auto count = [&] {
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::pair<int, int> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == QColor(228, 193, 232)) ++seen.first;
                if (c.red() > 200 && c.green() < 100 && c.blue() < 100) ++seen.second;
            }
        return seen;
    };
    const auto enabled = count();
    EXPECT_GT(enabled.first, 0);
    EXPECT_GT(enabled.second, 0);
    label->setEnabled(false);
    const auto disabled = count();
    EXPECT_GT(disabled.first, 0);
    EXPECT_EQ(disabled.second, 0) << "greyed";
}

// The dark phase draws nothing at all, so what lies under the label shows,
// while the label stays shown: its accessible state never blinks.
TEST_F(ClignoteLabelTest, DarkPhaseShowsWhatLiesUnderAndKeepsTheLabelShown) {
    QPalette under = parent->palette();
    under.setColor(QPalette::Window, QColor(0, 255, 0));
    parent->setPalette(under);
    parent->setAutoFillBackground(true);
    parent->resize(200, 40);
    label->SetBackgroundColor(QColor(228, 193, 232));
    label->setGeometry(10, 10, 150, 20);
    const auto greenOnly = [&] {
        const QImage image =
            parent->grab(QRect(10, 10, 150, 20)).toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(0, 255, 0)) return false;
        return true;
    };
    ASSERT_FALSE(greenOnly()) << "the lit label covers what is under it";
    int hides = 0;
    struct Count : QObject {
        int* n;
        explicit Count(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::HideToParent) ++*n;
            return false;
        }
    } counter(&hides);
    label->installEventFilter(&counter);
    label->SetClignoteEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->Lit(); }, 10 * kPeriod));
    EXPECT_TRUE(greenOnly()) << "a dark phase paints neither the text nor the background";
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->Lit(); }, 10 * kPeriod));
    EXPECT_FALSE(greenOnly());
    EXPECT_EQ(hides, 0);
    EXPECT_FALSE(label->isHidden());
}

}  // namespace
