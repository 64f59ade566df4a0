// The program's printer on a driverless queue (CUPS's "everywhere" driver
// for an emulated IPP printer on localhost that takes PWG raster at 300 or
// 600 dpi): the page is laid out in the pixels that the printer receives,
// whichever print quality chooses them, and measured on what it received.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <cstdio>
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
    QTimer properties;
    properties.setInterval(10);
    QObject::connect(&properties, &QTimer::timeout, &properties, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits(names::kPropertiesDialogClass)) return;
        properties.stop();
        kilovue::testing::SaveTabs(*dialog, u"properties-kilovue_eve"_s);
        shown = kilovue::testing::ShownTexts(*dialog);
        dialog->reject();
    });
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        if (auto* button = names::Find<QPushButton>(*dialog, names::kProperties)) {
            properties.start();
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
