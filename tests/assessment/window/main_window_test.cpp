#include "assessment/window/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/weight_loss.h"
#include "platform/dialogs/error_report.h"
#include "platform/fonts/fonts.h"
#include "platform/shaped_button/shaped_button.h"
#include "platform/widgets/announcer.h"
#include "platform/widgets/blinking_label.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/gauge.h"
#include "platform/widgets/picture_control.h"
#include "platform/widgets/sunken_frame.h"

namespace {

const QColor kLightBlue(128, 128, 255);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kWindowColour(228, 193, 232);

// A fresh window on a fresh program state: zero stored values, the
// separator of the "user's settings" given, no saved separator, and every
// error report recorded instead of shown.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kilovue::RegisterFonts(); }
    void SetUp() override { Start('.'); }

    void Start(char regionalSeparator) {
        form_.reset();
        kilovue::ResetStoredValues();
        kilovue::SetSavedDecimalSeparator('\0');
        kilovue::SetProcessDecimalSeparator(regionalSeparator);
        reportHook_.emplace(kilovue::ErrorReportHook(), [this](const QString& text) {
            reports_.push_back(text.toStdString());
        });
        form_ = std::make_unique<TForm1>();
        f = form_.get();
        f->show();
    }

    void TearDown() override {
        form_.reset();
        reportHook_.reset();
        kilovue::SetProcessDecimalSeparator('.');
    }

    // As the user does it: type both weights, click "Calculer".
    void Assess(const char* base, const char* measured) {
        f->editpb->setText(QString::fromUtf8(base));
        f->editpa->setText(QString::fromUtf8(measured));
        Click(f->IAeverButton2);
    }

    static void Click(TIAeverButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    std::vector<std::string> Thresholds() const {
        std::vector<std::string> texts;
        for (int k = 1; k <= 10; ++k) texts.push_back(f->ThresholdLabel(k)->text().toStdString());
        return texts;
    }

    // Which care captions show (isHidden: independent of the window being
    // on screen), and which blink.
    std::string Captions() const {
        std::string s;
        for (int level = 1; level <= 3; ++level) {
            TClignoteLabel* c = f->CareCaption(level);
            s += c->isHidden() ? '-' : c->ClignoteEnabled() ? 'B' : 'V';
        }
        return s;
    }

    std::unique_ptr<TForm1> form_;
    TForm1* f = nullptr;
    std::vector<std::string> reports_;
    std::optional<kilovue::ScopedHook<void(const QString&)>> reportHook_;
};

void Wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST_F(MainWindow, StartState) {
    EXPECT_EQ(
        f->windowTitle(),
        QStringLiteral("Kilovue    :   Calcul du pourcentage de perte de poids chez les enfants."));
    EXPECT_EQ(f->size(), QSize(537, 409));
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
    EXPECT_FALSE(f->windowIcon().pixmap(32, 32).isNull());
    // Every size the installed icon has, so a dock never scales up 32 pixels.
    EXPECT_EQ(
        f->windowIcon().availableSizes(),
        (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    EXPECT_EQ(f->palette().color(QPalette::Window), kWindowColour);
    EXPECT_TRUE(f->editpb->text().isEmpty());
    EXPECT_TRUE(f->editpa->text().isEmpty());
    EXPECT_TRUE(f->RadioButton1->isChecked());
    EXPECT_FALSE(f->RadioButton2->isChecked());
    EXPECT_EQ(f->labpour->text(), QStringLiteral("%"));
    EXPECT_EQ(Thresholds(), std::vector<std::string>(10));
    EXPECT_TRUE(f->StaticText1->text().isEmpty());
    EXPECT_EQ(f->Gauge1->Progress(), 0);
    EXPECT_EQ(f->Gauge1->ForeColor(), kLightBlue);
    EXPECT_EQ(Captions(), "---");
    EXPECT_EQ(f->CareCaption(1)->text(), QStringLiteral("Surveillance régulière"));
    EXPECT_EQ(f->CareCaption(2)->text(), QStringLiteral("Attention particulière"));
    EXPECT_EQ(f->CareCaption(3)->text(), QStringLiteral("Hospitalisation"));
    EXPECT_EQ(f->ThresholdLabel(0), nullptr);
    EXPECT_EQ(f->ThresholdLabel(11), nullptr);
}

// A control of the main window.
using WidgetOf = QWidget* (*)(TForm1&);
template <auto member>
QWidget* Member(TForm1& form) {
    return form.*member;
}

// Exact size for the controls of fixed size; the labels may only grow.
struct PlaceRow {
    const char* name;
    WidgetOf widget;
    QRect rect;
    bool exact;
    friend void PrintTo(const PlaceRow& r, std::ostream* os) { *os << r.name; }
};

class ControlPlace : public MainWindow, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(ControlPlace, StandsWhereDesigned) {
    const PlaceRow& r = GetParam();
    QWidget* const w = r.widget(*f);
    EXPECT_EQ(w->pos(), r.rect.topLeft());
    if (r.exact)
        EXPECT_EQ(w->size(), r.rect.size());
    else
        EXPECT_TRUE(w->width() >= r.rect.width() && w->height() >= r.rect.height());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ControlPlace,
    ::testing::Values(
        PlaceRow{"Image1", Member<&TForm1::Image1>, {0, 0, 537, 409}, true},
        PlaceRow{"Label1", Member<&TForm1::Label1>, {24, 32, 83, 13}, false},
        PlaceRow{"Label2", Member<&TForm1::Label2>, {24, 64, 82, 13}, false},
        PlaceRow{"Gauge1", Member<&TForm1::Gauge1>, {16, 192, 481, 33}, true},
        PlaceRow{"Label3", Member<&TForm1::Label3>, {56, 168, 14, 13}, false},
        PlaceRow{"Label11", Member<&TForm1::Label11>, {440, 168, 14, 13}, false},
        PlaceRow{"Label12", Member<&TForm1::Label12>, {480, 168, 20, 13}, false},
        PlaceRow{"l1", Member<&TForm1::l1>, {40, 232, 0, 0}, false},
        PlaceRow{"l10", Member<&TForm1::l10>, {472, 232, 0, 0}, false},
        PlaceRow{"Label23", Member<&TForm1::Label23>, {24, 104, 143, 13}, false},
        PlaceRow{"labpour", Member<&TForm1::labpour>, {232, 200, 16, 21}, false},
        PlaceRow{"ProBorder2", Member<&TForm1::ProBorder2>, {8, 136, 513, 137}, true},
        PlaceRow{"ClignoteLabel1", Member<&TForm1::ClignoteLabel1>, {80, 200, 124, 13}, false},
        PlaceRow{"ClignoteLabel2", Member<&TForm1::ClignoteLabel2>, {288, 200, 119, 13}, false},
        PlaceRow{"ClignoteLabel3", Member<&TForm1::ClignoteLabel3>, {408, 200, 84, 13}, false},
        PlaceRow{"editpb", Member<&TForm1::editpb>, {136, 32, 121, 21}, true},
        PlaceRow{"editpa", Member<&TForm1::editpa>, {136, 64, 121, 21}, true},
        PlaceRow{"StaticText1", Member<&TForm1::StaticText1>, {184, 104, 0, 0}, false},
        PlaceRow{"IAeverButton1", Member<&TForm1::IAeverButton1>, {400, 296, 99, 73}, true},
        PlaceRow{"IAeverButton2", Member<&TForm1::IAeverButton2>, {344, 24, 91, 81}, true},
        PlaceRow{"IAeverButton3", Member<&TForm1::IAeverButton3>, {432, 24, 89, 81}, true},
        PlaceRow{"IAeverButton4", Member<&TForm1::IAeverButton4>, {20, 304, 75, 65}, true},
        PlaceRow{"RadioButton1", Member<&TForm1::RadioButton1>, {288, 40, 41, 17}, false},
        PlaceRow{"RadioButton2", Member<&TForm1::RadioButton2>, {288, 56, 41, 17}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The k % caption and the weight at k % of loss, for k from 1 to 10.
class PercentColumn : public MainWindow, public ::testing::WithParamInterface<int> {};

TEST_P(PercentColumn, CaptionAndThresholdStandInTheirRows) {
    const int k = GetParam();
    const int x3[10] = {56, 104, 152, 200, 248, 296, 344, 392, 440, 480};
    const int xl[10] = {40, 88, 136, 184, 232, 280, 328, 376, 424, 472};
    QLabel* const percent[10] = {f->Label3, f->Label4, f->Label5,  f->Label6,  f->Label7,
                                 f->Label8, f->Label9, f->Label10, f->Label11, f->Label12};
    EXPECT_EQ(percent[k - 1]->text(), QString::number(k) + QLatin1Char('%'));
    EXPECT_EQ(percent[k - 1]->pos(), QPoint(x3[k - 1], 168));
    EXPECT_EQ(f->ThresholdLabel(k)->pos(), QPoint(xl[k - 1], 232));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PercentColumn, ::testing::Range(1, 11),
                         [](const auto& info) { return std::to_string(info.param) + "_percent"; });

QWidget* Window(TForm1& form) { return &form; }

struct FontRow {
    const char* name;
    WidgetOf widget;
    QFont (*font)();
    friend void PrintTo(const FontRow& r, std::ostream* os) { *os << r.name; }
};

class ControlFont : public MainWindow, public ::testing::WithParamInterface<FontRow> {};

TEST_P(ControlFont, IsTheDesignedOne) {
    const QFont font = GetParam().font();
    const QFont& got = GetParam().widget(*f)->font();
    EXPECT_EQ(got.family(), font.family());
    EXPECT_EQ(got.pixelSize(), font.pixelSize());
    EXPECT_EQ(got.bold(), font.bold());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ControlFont,
    ::testing::Values(
        FontRow{"window", Window, [] { return kilovue::MsSansSerif(11, false); }},
        FontRow{"Label1", Member<&TForm1::Label1>, [] { return kilovue::Tahoma(11, true); }},
        FontRow{"Label2", Member<&TForm1::Label2>, [] { return kilovue::Tahoma(11, true); }},
        FontRow{"Label3", Member<&TForm1::Label3>, [] { return kilovue::MsSansSerif(11, false); }},
        FontRow{"l1", Member<&TForm1::l1>, [] { return kilovue::MsSansSerif(11, false); }},
        FontRow{"Label23", Member<&TForm1::Label23>, [] { return kilovue::MsSansSerif(11, true); }},
        FontRow{"StaticText1", Member<&TForm1::StaticText1>,
                [] { return kilovue::MsSansSerif(11, true); }},
        FontRow{"labpour", Member<&TForm1::labpour>,
                [] { return kilovue::TimesNewRoman(19, false); }},
        FontRow{"ClignoteLabel3", Member<&TForm1::ClignoteLabel3>,
                [] { return kilovue::MsSansSerif(11, true); }},
        FontRow{"Calculer", Member<&TForm1::IAeverButton2>,
                [] { return kilovue::TimesNewRoman(16, false); }},
        FontRow{"Impression", Member<&TForm1::IAeverButton1>,
                [] { return kilovue::TimesNewRoman(15, false); }},
        FontRow{"Quitter", Member<&TForm1::IAeverButton4>,
                [] { return kilovue::TimesNewRoman(13, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, ColoursAndPlainText) {
    EXPECT_EQ(f->CareCaption(1)->palette().color(QPalette::Active, QPalette::WindowText),
              QColor(0, 0, 255));
    EXPECT_EQ(f->CareCaption(2)->palette().color(QPalette::Active, QPalette::WindowText), kYellow);
    EXPECT_EQ(f->CareCaption(3)->palette().color(QPalette::Active, QPalette::WindowText), kRed);

    // Opaque labels: white behind the percentage, the window colour behind
    // every other one. Typed or computed text is never read as markup.
    for (QLabel* label : f->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->palette().color(QPalette::Window),
                  label == f->labpour ? QColor(Qt::white) : kWindowColour);
    }
}

TEST_F(MainWindow, WindowedControlsLieAboveTheGraphicOnes) {
    const QObjectList& order = f->children();
    auto at = [&](QWidget* w) { return order.indexOf(w); };
    QWidget* const graphic[] = {f->Image1, f->Label1,  f->Gauge1,     f->Label12,
                                f->l10,    f->labpour, f->ProBorder2, f->ClignoteLabel3};
    QWidget* const windowed[] = {f->editpb,        f->editpa,        f->StaticText1,
                                 f->IAeverButton1, f->IAeverButton4, f->RadioButton2};
    for (QWidget* w : windowed)
        for (QWidget* g : graphic) EXPECT_GT(at(w), at(g)) << w->accessibleName().toStdString();
    // labpour and the care captions lie over the bar.
    EXPECT_GT(at(f->labpour), at(f->Gauge1));
    EXPECT_GT(at(f->ClignoteLabel1), at(f->Gauge1));
}

// The tab chain holds one unit button, the checked one, whichever it is.
TEST_F(MainWindow, TabOrder) {
    auto chain = [&] {
        std::vector<QWidget*> stops;
        QWidget* w = f->editpb;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) stops.push_back(w);
            w = w->nextInFocusChain();
        } while (w != f->editpb && stops.size() < 40);
        return stops;
    };
    const std::vector<QWidget*> expected = {f->editpb,        f->editpa,        f->IAeverButton2,
                                            f->IAeverButton1, f->IAeverButton3, f->IAeverButton4,
                                            f->RadioButton1};
    EXPECT_EQ(chain(), expected);
    EXPECT_EQ(f->StaticText1->focusPolicy(), Qt::NoFocus);
    f->RadioButton2->setChecked(true);
    std::vector<QWidget*> kilograms = expected;
    kilograms.back() = f->RadioButton2;
    EXPECT_EQ(chain(), kilograms);
}

// Shift+Tab from the base weight and Tab from "Quitter" both land on the
// checked unit, never on the other one; Tab from the unit goes on to the
// base weight.
TEST_F(MainWindow, TabKeysReachOnlyTheCheckedUnit) {
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    for (QRadioButton* checked : {f->RadioButton1, f->RadioButton2}) {
        checked->setChecked(true);
        SCOPED_TRACE(checked->text().toStdString());
        f->editpb->setFocus();
        QTest::keyClick(f->editpb, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), checked);
        f->IAeverButton4->setFocus();
        QTest::keyClick(f->IAeverButton4, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), checked);
        QTest::keyClick(checked, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->editpb);
    }
}

// Shown, the window stands at its designed place when that fits the
// screen's available area, and inside the area otherwise.
TEST_F(MainWindow, ShownInsideTheScreen) {
    const QRect area = f->screen()->availableGeometry();
    const QRect frame = f->frameGeometry();
    if (frame.width() <= area.width() && frame.height() <= area.height())
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
    else  // larger than the screen: its corner in the screen's corner
        EXPECT_EQ(frame.topLeft(), area.topLeft());
    if (area.contains(QRect(QPoint(513, 245), frame.size()))) {
        EXPECT_EQ(frame.topLeft(), QPoint(513, 245));
    }
}

// A NUL byte typed or pasted in a weight is part of the text the message
// quotes: the whole message shows, up to its final period.
TEST_F(MainWindow, NulInAWeightKeepsTheWholeMessage) {
    f->editpb->setText(QStringLiteral("35") + QChar(u'\0') + QStringLiteral("00"));
    f->editpa->setText(QStringLiteral("30"));
    Click(f->IAeverButton2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], std::string("'35\0"
                                       "00' n'est pas une valeur en virgule flottante correcte.",
                                       59));
}

// The weight boxes take text of any length, as the letter's fields do:
// Qt's edit box alone would keep 32,767 characters.
TEST_F(MainWindow, WeightBoxesKeepTextPastQtsCut) {
    const QString longText(40000, u'a');
    f->editpb->setText(longText);
    f->editpa->setText(longText + u'b');
    EXPECT_EQ(f->editpb->text(), longText);
    EXPECT_EQ(f->editpa->text().size(), 40001);
    Click(f->IAeverButton2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "'" + longText.toStdString() +
                               "' n'est pas une valeur en virgule flottante correcte.");
}

// The last row, in logical pixels, where area of the window holds ink
// darker than mid-grey.
int LastInkRow(QWidget& window, QRect area) {
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double d = image.devicePixelRatio();
    int last = -1;
    for (int y = static_cast<int>(area.top() * d); y < static_cast<int>((area.bottom() + 1) * d);
         ++y)
        for (int x = static_cast<int>(area.left() * d);
             x < static_cast<int>((area.right() + 1) * d); ++x)
            if (qGray(image.pixel(x, y)) < 128) last = static_cast<int>(y / d);
    return last;
}

// The weights' digits stand on their captions' baseline, the row below the
// flat feet of "P" and "1": the text cell's top at the box's top, as the
// labels have it.
TEST_F(MainWindow, WeightDigitsOnTheCaptionsBaseline) {
    f->show();
    f->editpb->setText(QStringLiteral("111"));
    f->editpa->setText(QStringLiteral("111"));
    if (const char* folder = std::getenv("KILOVUE_EVIDENCE"))
        f->grab(QRect(16, 24, 260, 72))
            .save(QString::fromUtf8(folder) + QStringLiteral("/weight_boxes.png"));
    for (const int top : {32, 64}) {
        const int caption = LastInkRow(*f, {24, top, 10, 13});
        const int digits = LastInkRow(*f, {140, top + 3, 20, 16});
        EXPECT_EQ(digits, caption) << "box at " << top;
    }
}

// The unit captions stand where the labels' rule puts a caption in a box of
// their height: the 13-pixel text cell centred in the 17-pixel button, so
// the baseline is 13 pixels below its top and the flat foot of "K" and the
// period of "g." end on the row above it, wherever the style would centre
// the text.
TEST_F(MainWindow, UnitCaptionsOnTheCellRule) {
    f->show();
    if (const char* folder = std::getenv("KILOVUE_EVIDENCE"))
        f->grab().save(QString::fromUtf8(folder) + QStringLiteral("/main_window.png"));
    const struct {
        QRadioButton* radio;
        int characterIndex;  // a character standing on the baseline
    } units[] = {{f->RadioButton1, 1}, {f->RadioButton2, 0}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.radio->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(u.radio);
        option.text = u.radio->text();
        const QRect contents =
            u.radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, u.radio);
        const QFontMetrics metrics(u.radio->font());
        const int left =
            contents.left() + metrics.horizontalAdvance(u.radio->text().left(u.characterIndex));
        const int width = metrics.horizontalAdvance(u.radio->text().at(u.characterIndex));
        const QPoint at = u.radio->mapTo(f, QPoint(left, 0));
        EXPECT_EQ(LastInkRow(*f, {at.x(), at.y(), width, 17}), u.radio->y() + 13 - 1);
    }
}

// The picture and the frame are decoration: unnamed, a screen reader's
// review passes over them. The announcer speaks only when it has something
// to say.
TEST_F(MainWindow, EveryControlHasAnAccessibleNameAndTheDecorationNone) {
    const QWidget* const decoration[] = {f->Image1, f->ProBorder2};
    for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == f->Image1 || w == f->ProBorder2 || w == f->Announcer) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        if (label && label->text().isEmpty()) continue;  // an empty result, named by its text
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
    for (const QWidget* w : decoration)
        EXPECT_TRUE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

// The picture is decoded at the first paint, drawn from the top-left at
// 537 x 402: the scale in the picture's lower band is where it belongs and
// the last 7 rows are the window colour. At any device pixel ratio.
TEST(MainWindowPicture, DecodedWhenFirstDrawnAndPlacedProportionally) {
    kilovue::RegisterFonts();
    TForm1 form;
    EXPECT_FALSE(form.Image1->Decoded());
    const QImage shot = form.grab().toImage();
    ASSERT_TRUE(form.Image1->Decoded());
    EXPECT_EQ(form.Image1->DrawnSize(), QSize(537, 402));
    const qreal dpr = shot.devicePixelRatio();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    EXPECT_EQ(shot.size(), QSize(qRound(537 * dpr), qRound(409 * dpr)));
    auto px = [&](double x, double y) { return QColor(shot.pixel(int(x * dpr), int(y * dpr))); };
    // The scale's base: (330, 560) in the 800 x 600 picture.
    const QColor base = px(330 * 537.0 / 800, 560 * 537.0 / 800);
    EXPECT_NEAR(base.red(), 185, 12);
    EXPECT_NEAR(base.green(), 143, 12);
    EXPECT_NEAR(base.blue(), 192, 12);
    for (double y : {402.5, 405.0, 408.5}) EXPECT_EQ(px(221, y), kWindowColour) << y;
    // The radio buttons are opaque in the window colour too (right of "g.").
    EXPECT_EQ(px(326, 41), kWindowColour);
    EXPECT_EQ(px(326, 71), kWindowColour);
    // Just above the band, the picture (its lighter ground) is drawn.
    EXPECT_NE(px(150, 401), kWindowColour);
    // Nothing is cut at this scale: each label holds its whole caption.
    for (QLabel* label : form.findChildren<QLabel*>())
        EXPECT_TRUE(label->sizeHint().width() <= label->width() &&
                    label->sizeHint().height() <= label->height())
            << label->text().toStdString();
    kilovue::SetProcessDecimalSeparator('.');
}

// Each row: the assessment before (none: nullptr), the two texts, the
// gauge, its colour, the captions, the texts.
struct ResultRow {
    const char* name;
    const char *beforeBase, *beforeMeasured;
    const char *base, *measured;
    int progress;
    QColor colour;
    const char* captions;
    const char *l1, *l10, *lost, *percent;
    friend void PrintTo(const ResultRow& r, std::ostream* os) { *os << r.name; }
};

class CalculerResults : public MainWindow, public ::testing::WithParamInterface<ResultRow> {};

TEST_P(CalculerResults, ShowsEveryResult) {
    const ResultRow& r = GetParam();
    if (r.beforeBase) Assess(r.beforeBase, r.beforeMeasured);
    Assess(r.base, r.measured);
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(f->Gauge1->Progress(), r.progress);
    EXPECT_EQ(f->Gauge1->ForeColor(), r.colour);
    EXPECT_EQ(Captions(), r.captions);
    EXPECT_EQ(f->l1->text().toStdString(), r.l1);
    EXPECT_EQ(f->l10->text().toStdString(), r.l10);
    EXPECT_EQ(f->StaticText1->text().toStdString(), r.lost);
    EXPECT_EQ(f->labpour->text().toStdString(), r.percent);
    // A screen reader reads the results by the labels' names, each threshold
    // weight with its percentage.
    for (QLabel* result : {f->StaticText1, f->labpour})
        EXPECT_EQ(result->accessibleName(), result->text());
    for (int k : {1, 5, 10})
        EXPECT_EQ(f->ThresholdLabel(k)->accessibleName(),
                  QStringLiteral("%1 % : %2").arg(k).arg(f->ThresholdLabel(k)->text()));
    EXPECT_EQ(f->l5->accessibleDescription(), QStringLiteral("Poids à 5 % de perte"));
    // The labels grow with their texts: nothing is cut.
    for (QLabel* result : {f->l1, f->l10, f->StaticText1, f->labpour})
        EXPECT_GE(result->width(), result->sizeHint().width());
}

// The gain keeps the red of the full bar before it: the bar is empty, its
// colour unchanged.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, CalculerResults,
    ::testing::Values(ResultRow{"3500_3325_level1", nullptr, nullptr, "3500", "3325", 50,
                                kLightBlue, "B--", "3465", "3150", "175.00", "5.00 %"},
                      ResultRow{"3_5_3_29_level2", nullptr, nullptr, "3.5", "3.29", 60, kYellow,
                                "-B-", "3.465", "3.15", "0.21", "6.00 %"},
                      ResultRow{"1000_695_level3_full_bar", nullptr, nullptr, "1000", "695", 100,
                                kRed, "--B", "990", "900", "305.00", "30.50 %"},
                      ResultRow{"3000_3100_gain_empty_bar_colour_kept", "1000", "695", "3000",
                                "3100", 0, kRed, "---", "2970", "2700", "-100.00", "-3.33 %"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedRow {
    const char *name, *base, *measured, *report;
    bool newThresholds;
    friend void PrintTo(const FailedRow& r, std::ostream* os) { *os << r.name; }
};

class FailedAssessment : public MainWindow, public ::testing::WithParamInterface<FailedRow> {};

TEST_P(FailedAssessment, ChangesOnlyWhatWasHandedOver) {
    const FailedRow& r = GetParam();
    Assess("3500", "3325");  // level 1, blinking
    ASSERT_EQ(Captions(), "B--");
    reports_.clear();
    Assess(r.base, r.measured);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], r.report);
    EXPECT_EQ(Captions(), "---");
    // Gauge, colour and percentage stay those of the assessment before.
    EXPECT_EQ(f->Gauge1->Progress(), 50);
    EXPECT_EQ(f->Gauge1->ForeColor(), kLightBlue);
    EXPECT_EQ(f->labpour->text(), QStringLiteral("5.00 %"));
    if (r.newThresholds) {
        EXPECT_EQ(Thresholds(), std::vector<std::string>(10, "0"));
        EXPECT_EQ(f->StaticText1->text(), QStringLiteral("-3.00"));
    } else {
        EXPECT_EQ(f->l1->text(), QStringLiteral("3465"));
        EXPECT_EQ(f->StaticText1->text(), QStringLiteral("175.00"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FailedAssessment,
    ::testing::Values(FailedRow{"both_empty", "", "",
                                "'' n'est pas une valeur en virgule flottante correcte.", false},
                      FailedRow{"base_abc", "abc", "3",
                                "'abc' n'est pas une valeur en virgule flottante correcte.", false},
                      FailedRow{"base_0_measured_3", "0", "3",
                                "Division par zéro en virgule flottante.", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, EffacerThenLevelZeroKeepsTheRedBar) {
    Assess("1000", "695");  // level 3: red
    f->RadioButton2->setChecked(true);
    Click(f->IAeverButton3);
    EXPECT_TRUE(f->editpb->text().isEmpty());
    EXPECT_TRUE(f->editpa->text().isEmpty());
    EXPECT_EQ(f->Gauge1->Progress(), 0);
    EXPECT_EQ(f->labpour->text(), QStringLiteral("0%"));
    EXPECT_EQ(f->labpour->accessibleName(), QStringLiteral("0%"));
    EXPECT_EQ(Thresholds(), std::vector<std::string>(10));
    EXPECT_EQ(Captions(), "---");
    // Left alone: the weight lost, the bar colour, the unit.
    EXPECT_EQ(f->StaticText1->text(), QStringLiteral("305.00"));
    EXPECT_EQ(f->Gauge1->ForeColor(), kRed);
    EXPECT_TRUE(f->RadioButton2->isChecked());
    // And the stored values: the next assessment starts from the texts.
    EXPECT_EQ(kilovue::Stored().BaseWeight, 1000.0);

    Assess("1000", "690");  // 31 %: level 0, full bar
    EXPECT_EQ(f->Gauge1->Progress(), 100);
    EXPECT_EQ(f->Gauge1->ForeColor(), kRed);
    EXPECT_EQ(Captions(), "---");
    EXPECT_EQ(f->labpour->text(), QStringLiteral("31.00 %"));
}

TEST_F(MainWindow, UnitChoiceChangesNoNumber) {
    Assess("3456", "3300");
    auto snapshot = [&] {
        std::vector<QString> texts;
        for (QLabel* label : f->findChildren<QLabel*>()) texts.push_back(label->text());
        texts.push_back(f->editpb->text());
        texts.push_back(f->editpa->text());
        return std::make_pair(texts, f->Gauge1->Progress());
    };
    const auto before = snapshot();
    QTest::mouseClick(f->RadioButton2, Qt::LeftButton, {},
                      QPoint(6, f->RadioButton2->height() / 2));
    ASSERT_TRUE(f->RadioButton2->isChecked());
    EXPECT_FALSE(f->RadioButton1->isChecked());
    EXPECT_EQ(snapshot(), before);
}

// Records, in order, each change of Enabled and Visible of the three care
// captions, with whether the caption blinks at that moment.
class CaptionLog : public QObject {
public:
    explicit CaptionLog(TForm1* form) : form_(form) {
        for (int level = 1; level <= 3; ++level) form->CareCaption(level)->installEventFilter(this);
    }
    std::vector<std::string> entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        for (int level = 1; level <= 3; ++level) {
            TClignoteLabel* c = form_->CareCaption(level);
            if (watched != c) continue;
            const char* what = nullptr;
            if (event->type() == QEvent::EnabledChange)
                what = c->isEnabled() ? "enabled" : "disabled";
            else if (event->type() == QEvent::ShowToParent)
                what = "shown";
            else if (event->type() == QEvent::HideToParent)
                what = "hidden";
            if (what)
                entries.push_back(std::to_string(level) + ':' + what +
                                  (c->ClignoteEnabled() ? " blinking" : ""));
        }
        return false;
    }

private:
    TForm1* form_;
};

// Clearing sets Enabled, then ClignoteEnabled (which shows a caption),
// then Visible, each over the three captions in turn; showing a level sets
// Visible, Enabled, ClignoteEnabled in that order.
TEST_F(MainWindow, CareCaptionChangesComeInTheirOrder) {
    CaptionLog log(f);
    Assess("3500", "3325");
    const std::vector<std::string> first = {
        "1:disabled", "2:disabled", "3:disabled",  // Enabled <- False
        "1:shown",    "2:shown",    "3:shown",     // ClignoteEnabled <- False shows them
        "1:hidden",   "2:hidden",   "3:hidden",    // Visible <- False
        "1:shown",    "1:enabled",                 // level 1: Visible, then Enabled
    };
    EXPECT_EQ(log.entries, first);
    EXPECT_EQ(Captions(), "B--");

    // The same level again: it is hidden and shown anew.
    log.entries.clear();
    Assess("3500", "3325");
    const std::vector<std::string> again = {
        "1:disabled blinking",  // disabled while still blinking
        "2:shown",
        "3:shown",
        "1:hidden",
        "2:hidden",
        "3:hidden",
        "1:shown",
        "1:enabled",
    };
    EXPECT_EQ(log.entries, again);
    EXPECT_EQ(Captions(), "B--");

    log.entries.clear();
    Click(f->IAeverButton3);
    const std::vector<std::string> cleared = {
        "1:disabled blinking", "2:shown", "3:shown", "1:hidden", "2:hidden", "3:hidden",
    };
    EXPECT_EQ(log.entries, cleared);
}

// Each whole assessment is announced once, in full, as it ends: the
// percentage, the weight lost and the care level or its absence; the same
// result twice is announced twice. A failed one announces nothing (its
// error report speaks). The gauge is named with the percentage, never its
// position in tenths.
TEST_F(MainWindow, EachWholeAssessmentIsAnnouncedOnce) {
    struct ShowCount : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::ShowToParent) ++shows;
            return false;
        }
    } count;
    f->Announcer->installEventFilter(&count);
    const struct {
        const char *base, *measured, *announced, *gauge;
    } rows[] = {
        {"1000", "930", "Perte de poids : 7.00 %, soit 70.00. Attention particulière.", "7.00 %"},
        {"1000", "930", "Perte de poids : 7.00 %, soit 70.00. Attention particulière.", "7.00 %"},
        {"1000", "880", "Perte de poids : 12.00 %, soit 120.00. Hospitalisation.", "12.00 %"},
        {"1000", "995", "Perte de poids : 0.50 %, soit 5.00. Aucun niveau de soins.", "0.50 %"},
        {"1000", "970", "Perte de poids : 3.00 %, soit 30.00. Surveillance régulière.", "3.00 %"},
    };
    int shows = 0;
    for (const auto& r : rows) {
        Assess(r.base, r.measured);
        EXPECT_EQ(f->Announcer->Text(), QString::fromUtf8(r.announced)) << r.measured;
        EXPECT_EQ(count.shows, ++shows) << "announced once: " << r.measured;
        EXPECT_EQ(f->Gauge1->accessibleName(),
                  QStringLiteral("Jauge de perte de poids : ") + QString::fromUtf8(r.gauge));
    }
    Assess("abc", "930");
    EXPECT_EQ(count.shows, shows) << "a failed assessment is reported, not announced";
    EXPECT_EQ(reports_.size(), 1u);
}

// The second "Calculer" starts the blinking period anew: 500 ms after it
// (1000 ms after the first) the caption is still lit, where a timer left
// running from the first press would have darkened it at 800 ms.
TEST_F(MainWindow, CalculerTwiceRestartsTheBlink) {
    Assess("1000", "930");  // level 2
    ASSERT_EQ(Captions(), "-B-");
    Wait(500);
    ASSERT_TRUE(f->CareCaption(2)->Lit());
    Assess("1000", "930");
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    Wait(500);
    const bool shown = f->CareCaption(2)->Lit();
    if (sinceSecond.elapsed() >= 780) GTEST_SKIP() << "the machine stalled; cannot tell";
    EXPECT_TRUE(shown);
    // And it does blink: one more period darkens it.
    Wait(500);
    EXPECT_FALSE(f->CareCaption(2)->Lit());
    EXPECT_TRUE(f->CareCaption(2)->ClignoteEnabled());
}

TEST_F(MainWindow, HoverHandlers) {
    f->IAeverButton1MouseEnter();
    EXPECT_EQ(f->IAeverButton1->Left(), 420);
    f->IAeverButton1MouseExit();
    EXPECT_EQ(f->IAeverButton1->Left(), 400);

    f->IAeverButton4MouseEnter();
    EXPECT_TRUE(f->IAeverButton4->Rotated());
    f->IAeverButton4->SetButtonAngle(300);
    f->IAeverButton4MouseExit();
    EXPECT_FALSE(f->IAeverButton4->Rotated());
    EXPECT_EQ(f->IAeverButton4->ButtonAngle(), 0);
}

TEST_F(MainWindow, ImpressionShowsTheOneLetterWindow) {
    Click(f->IAeverButton1);  // no letter window yet: nothing happens
    QWidget letter;
    f->SetLetterWindow(&letter);
    ASSERT_TRUE(letter.isHidden());
    Click(f->IAeverButton1);
    EXPECT_TRUE(letter.isVisible());
    EXPECT_TRUE(f->isVisible());  // not modal, not instead of the main window
    EXPECT_FALSE(letter.isModal());
    Click(f->IAeverButton1);  // already shown: brought to the front, still one
    EXPECT_TRUE(letter.isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets().count(&letter), 1);
}

// Runs `action` inside the application's event loop and tells whether it
// told the application to quit (rather than the safety timer ending it).
bool QuitsTheApplication(const std::function<void()>& action) {
    QObject context;
    QTimer::singleShot(0, &context, action);
    QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec() == 0;
}

TEST_F(MainWindow, QuitterRestoresTheRegionalSeparatorAndQuits) {
    Start(',');  // the user's settings say ","
    EXPECT_EQ(kilovue::SavedDecimalSeparator(), ',');
    EXPECT_EQ(kilovue::ProcessDecimalSeparator(), '.');
    Assess("3,5", "3");
    ASSERT_EQ(reports_.size(), 1u);  // "," is not the separator while running
    Assess("3.5", "3.29");
    EXPECT_EQ(f->labpour->text(), QStringLiteral("6.00 %"));
    EXPECT_TRUE(QuitsTheApplication([this] { Click(f->IAeverButton4); }));
    EXPECT_EQ(kilovue::ProcessDecimalSeparator(), ',');
}

TEST_F(MainWindow, FormCreateKeepsADotSeparator) {
    Start('.');
    EXPECT_EQ(kilovue::SavedDecimalSeparator(), '.');
    EXPECT_EQ(kilovue::ProcessDecimalSeparator(), '.');
}

TEST_F(MainWindow, ClosingTheWindowQuitsWithoutRestoring) {
    Start(',');
    QWidget letter;
    f->SetLetterWindow(&letter);
    letter.show();  // an open letter window does not keep the program alive
    EXPECT_TRUE(QuitsTheApplication([this] { f->close(); }));
    EXPECT_EQ(kilovue::ProcessDecimalSeparator(), '.');
}

}  // namespace
