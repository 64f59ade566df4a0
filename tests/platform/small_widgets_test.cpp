/*
 * Checks several small platform pieces against fixed expectations: how 24-bit colour values become
 * colours, the text cells measured for the substitute fonts on screen and on a printer, the
 * painting and mouse transparency of the sunken border, the label's plain-text caption, and which
 * font families the mapping resolves to. Both font tests call RegisterFonts before they measure or
 * resolve any font.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <memory>

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/pro_border.h"
#include "platform/pro_label.h"
#include "platform/text_cell.h"

namespace {

TEST(Colors, TwentyFourBitValuesHaveBlueHigh) {
    // Blue sits in the high byte: 16744576 is 0xFF8080, so red 0x80 = 128, green 0x80 = 128 and
    // blue 0xFF = 255; likewise 11031039 is 0xA851FF, giving red 255, green 81 and blue 168.
    EXPECT_EQ(kilovue::FromTColor(16744576), QColor(128, 128, 255));
    EXPECT_EQ(kilovue::FromTColor(11031039), QColor(255, 81, 168));
    EXPECT_EQ(kilovue::FromTColor(0x12FF0000), QColor(0, 0, 255)) << "top byte ignored";
    EXPECT_EQ(kilovue::clBtnFace, QColor(0xF0, 0xF0, 0xF0));
}

// The designed label heights are the Windows cells of their fonts: 13 for
// the 11-pixel Tahoma, 16 for the 13-pixel titles; the printer's 8 points
// scale with its resolution.
TEST(TextCell, WindowsCellsOfTheSubstituteFonts) {
    kilovue::RegisterFonts();
    const struct {
        const char* name;
        QFont font;
        int ascent, descent;
    } cases[] = {
        {"tahoma_11_bold", kilovue::Tahoma(11, true), 11, 2},
        {"window_font_11", kilovue::MsSansSerif(11), 11, 2},
        {"title_13_bold", kilovue::MsSansSerif(13, true), 13, 3},
    };
    for (const auto& c : cases) {
        // The table pairs each font with the ascent and descent its cell must report, and the name
        // tells failing rows apart.
        const kilovue::TextCell cell = kilovue::CellOf(c.font);
        EXPECT_EQ(cell.ascent, c.ascent) << c.name;
        EXPECT_EQ(cell.descent, c.descent) << c.name;
    }
    // The printer font's cell height is expected to be 81 at 600 dpi and 40 at 300 dpi, so the
    // same 8 points measure differently at each resolution.
    for (const auto& [dpi, height] : {std::pair{600, 81}, std::pair{300, 40}}) {
        QPrinter printer(QPrinter::HighResolution);
        // Naming an output file turns the printer into file output, so the test needs no installed
        // printer.
        printer.setOutputFileName(QStringLiteral("/dev/null"));
        printer.setResolution(dpi);
        EXPECT_EQ(kilovue::CellOf(kilovue::PrintingFont(), &printer).Height(), height) << dpi;
    }
}

TEST(ProBorder, SunkenFrameOnlyAndNoMouse) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    parent.setPalette(p);
    parent.resize(60, 40);
    auto* border = new TProBorder(&parent);
    border->setGeometry(5, 5, 50, 30);
    // Each logical pixel is sampled at its centre scaled by the device pixel ratio, so the checks
    // also hold on high-density screens.
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double d = parent.devicePixelRatioF();
    const auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>((x + 0.5) * d), static_cast<int>((y + 0.5) * d));
    };
    // The border covers 5..54 across and 5..34 down, so x 5 and y 5 are its shadowed left and top
    // edges, and x 54 and y 34 are its highlighted right and bottom edges.
    EXPECT_EQ(at(5, 20), kilovue::clBtnShadow) << "left";
    EXPECT_EQ(at(30, 5), kilovue::clBtnShadow) << "top";
    EXPECT_EQ(at(54, 20), kilovue::clBtnHighlight) << "right";
    EXPECT_EQ(at(30, 34), kilovue::clBtnHighlight) << "bottom";
    EXPECT_EQ(at(30, 20), QColor(0, 128, 0)) << "the inside is not painted";
    // childAt passes over widgets that ignore the mouse, so it returns no child at the border's
    // centre.
    EXPECT_EQ(parent.childAt(30, 20), nullptr) << "transparent for the mouse";
}

TEST(ProLabel, PlainCaption) {
    TProLabel label;
    // Markup must stay literal: the caption is kept and shown as plain text, and the accessible
    // name repeats it.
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
    // The expected sans family depends on whether the Tahoma file is installed on the test
    // machine.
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
