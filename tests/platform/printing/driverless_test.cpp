// The program's printer on a driverless queue (CUPS's "everywhere" driver
// for an emulated colour IPP printer on localhost that takes PWG raster at
// 300 or 600 dpi): the page is laid out in the pixels that the printer
// receives, whichever print quality chooses them, and measured on what it
// received; the driver's colour choice reaches the printer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>

#include "platform/printing/print_queue.h"
#include "platform/printing/printer.h"
#include "platform/printing/qt_print_dialog_names.h"
#include "print_dialog_answer.h"
#include "print_server.h"
#include "printing_test.h"
#include "pwg_raster.h"
#include "shown_texts.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PrintServer;
namespace names = kilovue::qt_print_dialog;

namespace {

[[maybe_unused]] const bool started =
    kilovue::testing::StartPrintServer(PrintServer::Kind::Driverless);

struct QualityCase {
    const char* name;
    QStringList jobOptions;  // as Qt's CUPS engine keeps them
    int resolution;          // the printer's, as it receives the page
};

void PrintTo(const QualityCase& c, std::ostream* out) { *out << c.name; }

using DriverlessTest = kilovue::testing::PrintingTest;

class DriverlessQualityTest : public kilovue::testing::PrintingTest,
                              public ::testing::WithParamInterface<QualityCase> {};

// The frame 200 device units inside the printable area, measured on the
// raster the emulated printer received: its left column on the middle row,
// its top row on the middle column, from the printable area's edges.
TEST_P(DriverlessQualityTest, FrameLies200PrinterPixelsInsideThePrintableArea) {
    const QualityCase& c = GetParam();
    QPrinter edited(QPrinter::HighResolution);
    edited.setPrinterName(u"kilovue_eve"_s);
    SetJobOptions(edited, c.jobOptions);
    TPrinter& printer = Printer();
    printer.SetChoices({u"kilovue_eve"_s, 1, false, QString()}, &edited);
    ASSERT_EQ(printer.Device().printerName(), u"kilovue_eve"_s);
    EXPECT_EQ(printer.Resolution(), c.resolution);
    // The printable area's top-left corner on the sheet, in points.
    const QRectF printable = printer.Device().pageLayout().paintRect(QPageLayout::Point);

    const QStringList before = server->ReceivedFiles();
    printer.BeginDoc();
    const TRect frame{200, 200, printer.PageWidth() - 200, printer.PageHeight() - 200};
    printer.Canvas().Brush.Color = Qt::black;
    printer.Canvas().FrameRect(frame);
    printer.EndDoc();
    const QString received = server->WaitForReceivedFile(before);
    ASSERT_FALSE(received.isEmpty()) << "the emulated printer received nothing";
    const kilovue::testing::PwgPage page = kilovue::testing::ReadPwgFirstPage(received);
    ASSERT_GT(page.raster.width, 0) << received.toStdString();
    EXPECT_EQ(page.resolution, c.resolution);

    const int middleRow = page.raster.height / 2;
    const int middleColumn = page.raster.width / 2;
    int left = -1;
    for (int x = 0; x < page.raster.width && left < 0; ++x)
        if (page.raster.Dark(x, middleRow)) left = x;
    int top = -1;
    for (int y = 0; y < page.raster.height && top < 0; ++y)
        if (page.raster.Dark(middleColumn, y)) top = y;
    const auto dots = [&](double points) { return points / 72.0 * page.resolution; };
    const double fromLeft = left - dots(printable.left());
    const double fromTop = top - dots(printable.top());
    RecordProperty("frame_left_px", left);
    RecordProperty("frame_top_px", top);
    std::printf(
        "[ measured ] %s: %d dpi, frame at x %d y %d on the sheet, %.2f and %.2f px inside the "
        "printable area (%.2f and %.2f px from its corner rounded to whole points)\n",
        c.name, page.resolution, left, top, fromLeft, fromTop,
        left - dots(std::ceil(printable.left())), top - dots(std::ceil(printable.top())));
    // Qt's PDF places the page's content at its margins in whole points
    // (the driver's 9.64 pt as 10): within a point of the driver's area.
    EXPECT_NEAR(fromLeft, 200, dots(1.0));
    EXPECT_NEAR(fromTop, 200, dots(1.0));
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, DriverlessQualityTest,
    ::testing::Values(QualityCase{"draft", {u"cupsPrintQuality"_s, u"Draft"_s}, 300},
                      QualityCase{"normal", {u"cupsPrintQuality"_s, u"Normal"_s}, 600},
                      QualityCase{"high", {u"cupsPrintQuality"_s, u"High"_s}, 600},
                      QualityCase{"ipp_print_quality_draft", {u"print-quality"_s, u"3"_s}, 300},
                      QualityCase{"queue_default_normal", {}, 600}),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return info.param.name; });

// The properties dialog of the driverless queue, as the program shows it
// (Qt's French catalogue loaded): the driver's quality, colour and paper
// options, which it gives in English only, are in French.
TEST_F(DriverlessTest, DriversCommonOptionsAreFrench) {
    UseTheRealDialog();
    QTranslator qtFrench;
    ASSERT_TRUE(qtFrench.load(u"qtbase_fr"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qtFrench);
    Printer().SetChoices({u"kilovue_eve"_s, 1, false, QString()});
    QStringList shown;
    kilovue::testing::PropertiesDialogAnswer properties([&](QDialog* dialog) {
        kilovue::testing::SaveTabs(*dialog, u"properties-kilovue_eve"_s);
        shown = kilovue::testing::ShownTexts(*dialog);
        dialog->reject();
    });
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        if (auto* button = names::Find<QPushButton>(*dialog, names::kProperties)) {
            properties.Watch();
            button->click();
        }
        dialog->reject();
    });
    EXPECT_FALSE(dialog_.Execute());
    QCoreApplication::removeTranslator(&qtFrench);
    ASSERT_FALSE(shown.isEmpty()) << "no properties dialog";
    for (const QString& french : {u"Qualité d'impression"_s, u"Brouillon"_s, u"Normale"_s,
                                  u"Haute"_s, u"Mode couleur"_s, u"Niveaux de gris"_s, u"Avancé"_s})
        EXPECT_TRUE(shown.contains(french))
            << french.toStdString() << " missing from: " << shown.join(u" | "_s).toStdString();
    for (const QString& english :
         {u"Print Quality"_s, u"Draft"_s, u"High"_s, u"Color Mode"_s, u"Grayscale"_s,
          u"Fast Grayscale"_s, u"Media Source"_s, u"Media Type"_s, u"General"_s, u"Advanced"_s})
        EXPECT_FALSE(shown.contains(english)) << english.toStdString();
}

struct ColourCase {
    const char* name;
    QStringList shown;      // the driver's colour choice, in English then French
    const char* colorMode;  // the job's print-color-mode
    bool grey;              // the page the printer receives
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class DriverlessColourTest : public kilovue::testing::PrintingTest,
                             public ::testing::WithParamInterface<ColourCase> {};

// On a colour queue the dialog shows the colour as the driver's option on
// its properties dialog's advanced page (its own colour buttons are
// hidden): the choice made there is the job's colour mode, and the page
// reaches the printer in it.
TEST_P(DriverlessColourTest, DriversColourChoiceReachesThePrinter) {
    const ColourCase& c = GetParam();
    UseTheRealDialog();
    bool colourButtonsShown = true;
    QString chosen;
    kilovue::testing::PropertiesDialogAnswer properties([&](QDialog* dialog) {
        // The advanced page: a caption, then its list of choices, for each
        // of the driver's options; the colour's set as the user sets it.
        const QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
        bool captionSeen = false;
        for (QWidget* widget : widgets) {
            if (auto* caption = qobject_cast<QLabel*>(widget))
                captionSeen = caption->text() == u"Mode couleur"_s ||
                              caption->text() == u"Color Mode"_s || captionSeen;
            auto* list = qobject_cast<QComboBox*>(widget);
            if (!captionSeen || !list) continue;
            for (const QString& text : c.shown)
                if (const int choice = list->findText(text); choice >= 0)
                    list->setCurrentIndex(choice);
            chosen = list->currentText();
            break;
        }
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
        auto* colourGroup = names::Find<QWidget>(*dialog, names::kColorGroup);
        auto* button = names::Find<QPushButton>(*dialog, names::kProperties);
        if (printers) printers->setCurrentIndex(printers->findText(u"kilovue_eve"_s));
        if (colourGroup) colourButtonsShown = !colourGroup->isHidden();
        if (button) {
            properties.Watch();
            button->click();
        }
        dialog->accept();
    });
    const QStringList before = server->ReceivedFiles();
    // The job waits on the stopped queue while its attributes are read.
    int stopped = -1;
    kilovue::testing::RunProgram(u"cupsdisable"_s, {u"kilovue_eve"_s}, &stopped);
    ASSERT_EQ(stopped, 0);
    PrintPage(u"LIGNE"_s);
    const QStringList attributes = server->WaitingJobAttributes(u"kilovue_eve"_s);
    kilovue::testing::RunProgram(u"cupsenable"_s, {u"kilovue_eve"_s});
    ASSERT_TRUE(c.shown.contains(chosen)) << "no such colour choice: " << chosen.toStdString();
    EXPECT_FALSE(colourButtonsShown) << "Qt shows its colour buttons for a queue: test them";
    ASSERT_FALSE(attributes.isEmpty()) << "no job waited";
    EXPECT_TRUE(
        attributes.contains(u"print-color-mode (keyword) = "_s + QLatin1String(c.colorMode)))
        << attributes.join(u'\n').toStdString();

    const QString received = server->WaitForReceivedFile(before);
    ASSERT_FALSE(received.isEmpty()) << "the emulated printer received nothing";
    const kilovue::testing::PwgPage page = kilovue::testing::ReadPwgFirstPage(received);
    QString sent;
    for (const QString& attribute : attributes)
        if (attribute.startsWith(u"print-color-mode "_s)) sent = attribute;
    std::printf("[ measured ] %s: %s, page in colour space %d, %d bits a pixel\n", c.name,
                qPrintable(sent), page.colorSpace, page.bitsPerPixel);
    EXPECT_EQ(page.Grey(), c.grey) << "colour space " << page.colorSpace;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DriverlessColourTest,
    ::testing::Values(
        ColourCase{"grey", {u"Grayscale"_s, u"Niveaux de gris"_s}, "monochrome", true},
        ColourCase{
            "fast_grey", {u"Fast Grayscale"_s, u"Niveaux de gris rapides"_s}, "monochrome", true},
        ColourCase{"colour", {u"Color"_s, u"Couleur"_s}, "color", false}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

struct DriverCase {
    const char* name;
    const char* quality;
    int resolution;
};

void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

class QualityResolutionTest : public ::testing::TestWithParam<DriverCase> {};

// A driver file's quality choices, as CUPS's "everywhere" driver writes
// them (with translated names and CR LF line ends, as other drivers have).
TEST_P(QualityResolutionTest, ReadsTheChoicesResolution) {
    const QByteArray ppd =
        "*PPD-Adobe: \"4.3\"\r\n"
        "*DefaultResolution: 600dpi\r\n"
        "*OpenUI *cupsPrintQuality: PickOne\r\n"
        "*DefaultcupsPrintQuality: Normal\r\n"
        "*cupsPrintQuality Draft/Brouillon: \"<</HWResolution[300 300]>>setpagedevice\"\r\n"
        "*cupsPrintQuality Normal: \"<</HWResolution[600 600]>>setpagedevice\"\r\n"
        "*cupsPrintQuality High: \"<</HWResolution [1200 600] /cupsBitsPerColor 8>>"
        "setpagedevice\"\r\n"
        "*cupsPrintQuality Photo: \"<</cupsBitsPerColor 16>>setpagedevice\"\r\n"
        "*CloseUI: *cupsPrintQuality\r\n";
    EXPECT_EQ(kilovue::QualityResolution(ppd, QString::fromLatin1(GetParam().quality)),
              GetParam().resolution);
}

INSTANTIATE_TEST_SUITE_P(Choices, QualityResolutionTest,
                         ::testing::Values(DriverCase{"draft", "Draft", 300},
                                           DriverCase{"default_is_normal", "", 600},
                                           DriverCase{"high_horizontal_first", "High", 1200},
                                           DriverCase{"ipp_draft", "3", 300},
                                           DriverCase{"ipp_high_keyword", "high", 1200},
                                           DriverCase{"choice_without_resolution", "Photo", 0},
                                           DriverCase{"unknown_choice", "Best", 0}),
                         [](const ::testing::TestParamInfo<DriverCase>& info) {
                             return info.param.name;
                         });

TEST(QualityResolution, DriverWithoutQualityChoices) {
    EXPECT_EQ(kilovue::QualityResolution("*PPD-Adobe: \"4.3\"\n*DefaultResolution: 300dpi\n", {}),
              0);
    EXPECT_EQ(kilovue::QualityResolution({}, u"Draft"_s), 0);
}

}  // namespace
