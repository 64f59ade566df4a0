#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/fonts/bold_text.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/text_cell.h"
#include "platform/widgets/captioned_edit.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/label.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/shadow_label.h"
#include "platform/widgets/sunken_frame.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Colors, TwentyFourBitValuesHaveBlueHigh) {
    EXPECT_EQ(kilovue::FromTColor(16744576), QColor(128, 128, 255));
    EXPECT_EQ(kilovue::FromTColor(11031039), QColor(255, 81, 168));
    EXPECT_EQ(kilovue::FromTColor(0x12FF0000), QColor(0, 0, 255)) << "top byte ignored";
    EXPECT_EQ(kilovue::clBtnFace, QColor(0xF0, 0xF0, 0xF0));
}

// A font of the windows, made once the application exists.
using FontMaker = QFont (*)();

// The designed label heights are the Windows cells of their fonts: 13 for
// the 11-pixel Tahoma, 16 for the 13-pixel titles.
struct CellCase {
    const char* name;
    FontMaker font;
    int ascent, descent;
    friend void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }
};

class WindowCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(WindowCell, OfTheSubstituteFont) {
    kilovue::RegisterFonts();
    const kilovue::TextCell cell = kilovue::CellOf(GetParam().font());
    EXPECT_EQ(cell.ascent, GetParam().ascent);
    EXPECT_EQ(cell.descent, GetParam().descent);
}

INSTANTIATE_TEST_SUITE_P(
    TextCell, WindowCell,
    ::testing::Values(CellCase{"tahoma_11_bold", [] { return kilovue::Tahoma(11, true); }, 11, 2},
                      CellCase{"window_font_11", [] { return kilovue::MsSansSerif(11); }, 11, 2},
                      CellCase{"title_13_bold", [] { return kilovue::MsSansSerif(13, true); }, 13,
                               3}),
    [](const auto& info) { return std::string(info.param.name); });

// The printer's 8 points scale with its resolution.
class PrinterCell : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PrinterCell, ScalesWithTheResolution) {
    const auto [dpi, height] = GetParam();
    kilovue::RegisterFonts();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    printer.setResolution(dpi);
    EXPECT_EQ(kilovue::CellOf(kilovue::PrintingFont(), &printer).Height(), height);
}

INSTANTIATE_TEST_SUITE_P(TextCell, PrinterCell,
                         ::testing::Values(std::pair{600, 81}, std::pair{300, 40}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "_dpi_" +
                                    std::to_string(info.param.second);
                         });

// The rows of widget's picture, in logical pixels, that hold ink darker
// than mid-grey: {first, last}, or {-1, -1} for none.
std::pair<int, int> InkRows(QWidget& widget, QRect area) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double d = image.devicePixelRatio();
    int first = -1, last = -1;
    for (int y = static_cast<int>(area.top() * d); y < static_cast<int>((area.bottom() + 1) * d);
         ++y)
        for (int x = static_cast<int>(area.left() * d);
             x < static_cast<int>((area.right() + 1) * d); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = static_cast<int>(y / d);
                last = static_cast<int>(y / d);
            }
    return {first, last};
}

// Text stands where the designed windows draw it: the cell's top at the
// label's top, so a flat-bottomed capital ends on the row above the
// baseline, one cell ascent below the top (11 for the 11-pixel Tahoma, 17
// for the 19-pixel serif), whatever Qt's typographic ascent says. The
// label's size hint is the cell's height: a label of the designed 13
// pixels holds its caption whole.
struct BaselineCase {
    const char* name;
    FontMaker font;
    int baseline, height;
    friend void PrintTo(const BaselineCase& c, std::ostream* os) { *os << c.name; }
};

class LabelBaseline : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(LabelBaseline, OneCellAscentBelowTheTop) {
    kilovue::RegisterFonts();
    const BaselineCase& c = GetParam();
    QWidget parent;
    parent.resize(200, 60);
    parent.setAutoFillBackground(true);
    parent.setPalette(QPalette(Qt::white));
    auto* label = new TLabel(&parent);
    label->setFont(c.font());
    label->setText(QStringLiteral("HEH"));
    label->setGeometry(10, 20, 100, c.height);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    EXPECT_EQ(label->Baseline(), c.baseline);
    EXPECT_EQ(label->sizeHint().height(), c.height);
    const auto [first, last] = InkRows(parent, {0, 0, 200, 60});
    EXPECT_EQ(last, 20 + c.baseline - 1) << "the capitals stand on the baseline";
    EXPECT_GE(first, 20) << "nothing above the label's top";
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelBaseline,
    ::testing::Values(
        BaselineCase{"tahoma_11_bold", [] { return kilovue::Tahoma(11, true); }, 11, 13},
        BaselineCase{"window_font_11", [] { return kilovue::MsSansSerif(11); }, 11, 13},
        BaselineCase{"serif_19", [] { return kilovue::TimesNewRoman(19); }, 17, 21}),
    [](const auto& info) { return std::string(info.param.name); });

// The ink of widget's picture, in device pixels: the first and last
// columns darker than mid-grey and the sum of darkness over area (logical).
struct Ink {
    int first = -1, last = -1;
    long long darkness = 0;
    int Width() const { return first < 0 ? 0 : last - first + 1; }
};

Ink InkOf(QWidget& widget) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const int gray = qGray(image.pixel(x, y));
            ink.darkness += 255 - gray;
            if (gray < 128) {
                if (ink.first < 0) ink.first = x;
                ink.last = x;
            }
        }
    return ink;
}

// The bold captions of both windows at their designed widths: those of
// the designed faces' bold (MS Sans Serif's regular advances plus one pixel
// a character and the second strike's pixel; Tahoma's bold file), whatever
// the drawn Tahoma outline's own advances. The caption covers its designed
// width to a pixel at every scale; its ink spans what the designed face's
// ink spans (MS Sans Serif's bitmaps: from the first glyph's left bearing
// to the second strike of the last) to a pixel, a scaled pixel more on a
// scaled screen; and its strokes are visibly heavier than the same text
// regular.
struct BoldCase {
    const char* name;
    const char* text;  // UTF-8
    FontMaker font;
    int designed;     // the caption's designed width, logical pixels
    int designedInk;  // its ink's width in the designed face; 0: not known
    friend void PrintTo(const BoldCase& c, std::ostream* os) { *os << c.name; }
};

class BoldCaption : public ::testing::TestWithParam<BoldCase> {};

std::unique_ptr<TLabel> BlackOnWhite(const QFont& font, const QString& text, QSize size) {
    auto label = std::make_unique<TLabel>();
    label->setFont(font);
    label->setText(text);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    label->resize(size);
    return label;
}

TEST_P(BoldCaption, DesignedWidthAndHeavierStrokes) {
    kilovue::RegisterFonts();
    const BoldCase& c = GetParam();
    const QFont font = c.font();
    QFont regularFont = font;
    regularFont.setBold(false);
    const QString text = QString::fromUtf8(c.text);
    const QSize size(c.designed + 20, 24);
    const auto bold = BlackOnWhite(font, text, size);
    const auto regular = BlackOnWhite(regularFont, text, size);
    const double scale = bold->devicePixelRatioF();
    const Ink boldInk = InkOf(*bold);
    const Ink regularInk = InkOf(*regular);
    EXPECT_NEAR(bold->sizeHint().width(), c.designed, 1) << "the width the caption takes";
    if (c.designedInk) {
        EXPECT_NEAR(boldInk.Width(), c.designedInk * scale, scale == 1 ? 1 : scale + 1)
            << "drawn " << boldInk.Width() << " device pixels at " << scale << "x";
    }
    EXPECT_LE(boldInk.last, static_cast<int>(bold->sizeHint().width() * scale))
        << "the ink stays in the caption's width";
    EXPECT_GT(boldInk.darkness, regularInk.darkness * 13 / 10) << "strokes no heavier";
    // KILOVUE_EVIDENCE names a folder that receives each caption's picture.
    if (const char* folder = std::getenv("KILOVUE_EVIDENCE")) {
        std::printf("%s scale %.1f designed %d box %d ink %d..%d = %d device px (regular %d)\n",
                    c.name, scale, c.designed, bold->sizeHint().width(), boldInk.first,
                    boldInk.last, boldInk.Width(), regularInk.Width());
        bold->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(c.name) +
                          QStringLiteral("_%1x.png").arg(scale));
        regular->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(c.name) +
                             QStringLiteral("_regular_%1x.png").arg(scale));
    }
}

QFont Tahoma11Bold() { return kilovue::Tahoma(11, true); }
QFont Window11Bold() { return kilovue::MsSansSerif(11, true); }
QFont Title13Bold() { return kilovue::MsSansSerif(13, true); }

INSTANTIATE_TEST_SUITE_P(
    Label, BoldCaption,
    ::testing::Values(BoldCase{"Label1", "Poids de base :", Tahoma11Bold, 83, 0},
                      BoldCase{"Label2", "Poids mesuré :", Tahoma11Bold, 82, 0},
                      BoldCase{"Label23", "Perte de poids calculée :", Window11Bold, 143, 140},
                      BoldCase{"ClignoteLabel1", "Surveillance régulière", Window11Bold, 124, 122},
                      BoldCase{"ClignoteLabel2", "Attention particulière", Window11Bold, 119, 118},
                      BoldCase{"ClignoteLabel3", "Hospitalisation", Window11Bold, 84, 82},
                      BoldCase{"ProLabel1", "Infos médecin :", Title13Bold, 105, 102},
                      BoldCase{"ProLabel2", "Enfant :", Title13Bold, 52, 49}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular caption keeps Qt's regular drawing: one strike, its own advances.
TEST(Label, RegularCaptionUnchanged) {
    kilovue::RegisterFonts();
    TLabel label;
    label.setFont(kilovue::MsSansSerif(11));
    label.setText(QStringLiteral("1%"));
    EXPECT_EQ(kilovue::BoldDrawn(label.font()), label.font());
    EXPECT_EQ(kilovue::BoldStrikeOffset(label.font()), 0);
    EXPECT_TRUE(kilovue::BoldPenPositions(label.font(), label.text()).empty());
    EXPECT_EQ(label.sizeHint().width(),
              static_cast<int>(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(u"1%"_s))));
}

// The titles centre their cell in the box (16 pixels for a 16-pixel cell:
// baseline 13), the captions of the edit boxes in their 21-pixel area
// (a 13-pixel cell 4 pixels down: baseline 15).
TEST(Label, TitlesAndEditCaptionsCentreTheirCell) {
    kilovue::RegisterFonts();
    QWidget parent;
    parent.resize(300, 60);
    parent.setAutoFillBackground(true);
    parent.setPalette(QPalette(Qt::white));
    auto* title = new TProLabel(&parent);
    title->setFont(kilovue::MsSansSerif(13, true));
    title->SetCaption(QStringLiteral("HEH"));
    title->setGeometry(0, 0, 105, 16);
    QPalette colours = title->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(colours);
    EXPECT_EQ(title->Baseline(), 13);
    EXPECT_EQ(InkRows(parent, {0, 0, 105, 16}).second, 12);

    auto* field = new TProLabelEdit(&parent);
    field->setFont(kilovue::MsSansSerif(11));
    field->SetCaption(QStringLiteral("HEH"));
    field->SetLabelColor(Qt::white);
    field->setGeometry(0, 30, 250, 21);
    EXPECT_EQ(InkRows(parent, {0, 30, 100, 21}).second, 30 + 15 - 1);
}

// The designed place where the window fits; otherwise the least move that
// brings it inside the available area (at 144 dpi on a 1280 x 1024 screen
// the screen is 853 x 682 logical pixels, and 513 + 537 runs 197 past it).
struct FitCase {
    const char* name;
    QPoint designed;
    QSize outer;
    QRect area;
    QPoint expected;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitCases, DesignedPlaceOrTheLeastMoveInside) {
    const FitCase& c = GetParam();
    EXPECT_EQ(kilovue::FitOnScreen(c.designed, c.outer, c.area), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenFit, ScreenFitCases,
    ::testing::Values(
        FitCase{"fits_1280x1024", {513, 245}, {537, 409}, {0, 0, 1280, 1024}, {513, 245}},
        FitCase{"fits_exactly", {743, 615}, {537, 409}, {0, 0, 1280, 1024}, {743, 615}},
        FitCase{"scaled_1_5_runs_off_right", {513, 245}, {537, 409}, {0, 0, 853, 682}, {316, 245}},
        FitCase{"runs_off_both", {513, 245}, {537, 409}, {0, 0, 800, 600}, {263, 191}},
        FitCase{"panel_on_top_and_left", {10, 5}, {537, 409}, {40, 30, 1240, 994}, {40, 30}},
        FitCase{"larger_than_area", {439, 255}, {618, 304}, {0, 0, 400, 300}, {0, 0}},
        FitCase{"second_screen_offset", {439, 255}, {618, 304}, {1280, 0, 1024, 768}, {1280, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProBorder, SunkenFrameOnlyAndNoMouse) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    parent.setPalette(p);
    parent.resize(60, 40);
    auto* border = new TProBorder(&parent);
    border->setGeometry(5, 5, 50, 30);
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double d = parent.devicePixelRatioF();
    const auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>((x + 0.5) * d), static_cast<int>((y + 0.5) * d));
    };
    EXPECT_EQ(at(5, 20), kilovue::clBtnShadow) << "left";
    EXPECT_EQ(at(30, 5), kilovue::clBtnShadow) << "top";
    EXPECT_EQ(at(54, 20), kilovue::clBtnHighlight) << "right";
    EXPECT_EQ(at(30, 34), kilovue::clBtnHighlight) << "bottom";
    EXPECT_EQ(at(30, 20), QColor(0, 128, 0)) << "the inside is not painted";
    EXPECT_EQ(parent.childAt(30, 20), nullptr) << "transparent for the mouse";
}

TEST(ProLabel, PlainCaption) {
    TProLabel label;
    label.SetCaption(QStringLiteral("<b>Enfant :</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.Caption(), QStringLiteral("<b>Enfant :</b>"));
    EXPECT_EQ(label.accessibleName(), label.Caption());
}

// The mapping uses fonts-wine's Tahoma when installed, and Liberation
// Serif for the serif face; sizes are em sizes in pixels.
TEST(Fonts, MappedFamiliesAndSizes) {
    kilovue::RegisterFonts();
    kilovue::RegisterFonts();  // a second call is harmless
    const bool tahoma = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    const QString sans = tahoma ? QStringLiteral("Tahoma") : QStringLiteral("Liberation Sans");
    EXPECT_EQ(QFontInfo(kilovue::MsSansSerif(11)).family(), sans);
    EXPECT_EQ(QFontInfo(kilovue::Tahoma(11, true)).family(), sans);
    EXPECT_TRUE(QFontInfo(kilovue::Tahoma(11, true)).bold());
    EXPECT_EQ(QFontInfo(kilovue::TimesNewRoman(19)).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(kilovue::MsSansSerif(11).pixelSize(), 11);
    const QFont printing = kilovue::PrintingFont();
    EXPECT_EQ(printing.pointSize(), 8);
    EXPECT_EQ(QFontInfo(printing).family(), sans);
    EXPECT_FALSE(QFontInfo(printing).fixedPitch());
}

}  // namespace
