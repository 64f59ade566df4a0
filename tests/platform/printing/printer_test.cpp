// The program's printer on a real print system (a private cupsd whose
// cups-pdf queues turn jobs into PDFs): what it refuses, what it reports
// when the print system or the disk fails it, and its device units.

#include "platform/printing/printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <vector>

#include "base/error.h"
#include "pdf_pages.h"
#include "platform/dialogs/error_report.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/print_queue.h"
#include "print_server.h"
#include "printing_test.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PdfLines;
using kilovue::testing::PrintServer;
using kilovue::testing::RunProgram;

namespace {

[[maybe_unused]] const bool started = kilovue::testing::StartPrintServer(PrintServer::Kind::Pdf);

class PrinterTest : public kilovue::testing::PrintingTest {
protected:
    // A page printed on queue, the dialog confirmed on it; the PDF
    // its job gave, or an empty text.
    QString PrintPageOn(const QString& queue, const QString& text) {
        Answer([&](TPrintChoices& choices) {
            choices.PrinterName = queue;
            choices.PrintToFile = false;
            choices.FileName.clear();
            return true;
        });
        const int before = server->LastJob();
        PrintPage(text);
        return server->WaitForJobAfter(before);
    }
};

TEST_F(PrinterTest, QueueRemovedAfterItWasChosenIsAnError) {
    int code = 0;
    RunProgram(u"lpadmin"_s, {u"-p"_s, u"kilovue_gone"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s},
               &code);
    ASSERT_EQ(code, 0);
    Answer([](TPrintChoices& choices) {
        choices.PrinterName = u"kilovue_gone"_s;
        return true;
    });
    ASSERT_TRUE(dialog_.Execute());
    RunProgram(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s}, &code);
    ASSERT_EQ(code, 0);
    Answer([](TPrintChoices&) { return true; });
    ASSERT_TRUE(dialog_.Execute());
    try {
        Printer().BeginDoc();
        ADD_FAILURE() << "no error";
    } catch (const kilovue::Error& error) {
        EXPECT_STREQ(error.what(), "Imprimante sélectionnée incorrecte");
    }
    EXPECT_FALSE(Printer().Printing());
}

// A printer that cannot take the job once the dialog is confirmed: BeginDoc
// or EndDoc says so through the standard error report, and no job reaches
// the print system.
TEST_F(PrinterTest, PrinterLostAfterTheDialogIsReportedAndNothingPrints) {
    auto run = [](const QString& program, const QStringList& arguments) {
        int code = 0;
        RunProgram(program, arguments, &code);
        return code == 0;
    };
    const struct {
        const char* name;
        std::function<bool(TPrintChoices&)> whileOpen;  // then the user confirms
        std::function<void()> duringHandover;           // input dispatched by EndDoc
        std::function<bool()> restore;
    } cases[] = {
        {"queue_removed_while_the_dialog_is_open",
         [&](TPrintChoices& choices) {
             choices.PrinterName = u"kilovue_gone"_s;
             return run(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s});
         },
         nullptr, [] { return true; }},
        {"cupsd_stopped_after_the_dialog", [&](TPrintChoices&) { return server->Halt(); }, nullptr,
         [&] { return server->Resume(); }},
        {"queue_rejecting_jobs",
         [&](TPrintChoices& choices) {
             choices.PrinterName = u"kilovue_margins"_s;
             return run(u"cupsreject"_s, {u"kilovue_margins"_s});
         },
         nullptr, [&] { return run(u"cupsaccept"_s, {u"kilovue_margins"_s}); }},
        {"cupsd_stopped_while_the_job_is_handed_over", [](TPrintChoices&) { return true; },
         [&] { server->Halt(); }, [&] { return server->Resume(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        ASSERT_TRUE(
            run(u"lpadmin"_s, {u"-p"_s, u"kilovue_gone"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s}));
        const int lastJob = server->LastJob();
        const int logged = server->PageLog().size();
        bool prepared = false;
        Answer([&](TPrintChoices& choices) {
            prepared = c.whileOpen(choices);
            return true;
        });
        QObject context;
        // Input the printer dispatches once the job is under way (EndDoc),
        // not while the print system is asked before it.
        std::function<void()> onceStarted = [&] {
            if (PrinterPrinting())
                c.duringHandover();
            else
                QTimer::singleShot(1, &context, onceStarted);
        };
        if (c.duringHandover) QTimer::singleShot(0, &context, onceStarted);
        QStringList reports;
        {
            const kilovue::ScopedHook reportHook(kilovue::ErrorReportHook(),
                                                 [&](const QString& text) { reports << text; });
            kilovue::RunHandler([&] { PrintPage(u"LIGNE"_s); });
        }
        EXPECT_TRUE(prepared);
        ASSERT_TRUE(c.restore());
        EXPECT_EQ(reports, QStringList{u"Imprimante sélectionnée incorrecte."_s});
        EXPECT_FALSE(Printer().Printing());
        // No job was taken: the next job's number follows the last.
        ResetPrinter();
        const QString next = PrintPageOn(u"kilovue_pdf"_s, u"LIGNE"_s);
        ASSERT_FALSE(next.isEmpty());
        EXPECT_TRUE(next.endsWith(u"-job_%1.pdf"_s.arg(lastJob + 1))) << next.toStdString();
        EXPECT_EQ(server->PageLog().size(), logged + 1);
        run(u"lpadmin"_s, {u"-x"_s, u"kilovue_gone"_s});
    }
}

// The resolution is the queue's as the print system states it, the job's
// own Resolution option first; 600 where the queue states none.
TEST_F(PrinterTest, DeviceUnitsAreTheQueuesPixels) {
    int code = 0;
    RunProgram(u"lpadmin"_s, {u"-p"_s, u"kilovue_raw"_s, u"-E"_s, u"-v"_s, u"file:/dev/null"_s},
               &code);
    ASSERT_EQ(code, 0);
    const struct {
        const char* name;
        QString queue;
        QStringList jobOptions;  // as Qt's CUPS engine keeps them
        int resolution;
    } cases[] = {
        {"driver_default_300", u"kilovue_pdf"_s, {}, 300},
        {"driver_default_600", u"kilovue_margins"_s, {}, 600},
        {"chosen_for_the_job", u"kilovue_pdf"_s, {u"Resolution"_s, u"150dpi"_s}, 150},
        {"queue_without_a_driver", u"kilovue_raw"_s, {}, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        QPrinter edited(QPrinter::HighResolution);
        edited.setPrinterName(c.queue);
        SetJobOptions(edited, c.jobOptions);
        Printer().SetChoices({c.queue, 1, false, QString()}, &edited);
        EXPECT_EQ(Printer().Resolution(), c.resolution);
        EXPECT_EQ(Printer().Device().resolution(), c.resolution);
    }
    RunProgram(u"lpadmin"_s, {u"-x"_s, u"kilovue_raw"_s});
    // The option's spellings.
    EXPECT_EQ(kilovue::ParseResolution(u"600dpi"_s), 600);
    EXPECT_EQ(kilovue::ParseResolution(u"300x600dpi"_s), 300);
    EXPECT_EQ(kilovue::ParseResolution(u"118dpcm"_s), 300);
    EXPECT_EQ(kilovue::ParseResolution(u"draft"_s), 0);
}

// A file that cannot be written whole: EndDoc throws the I/O error's message
// and removes the file; the printer is ready for the next job. The file is a
// link to /dev/full, whose every write fails as on a full disk (the letter's
// own full-disk test mounts a small one); the link goes, /dev/full stays.
TEST(PrinterFile, EndDocThrowsTheWriteErrorAndRemovesTheFile) {
    ResetPrinter();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"letter.pdf"_s);
    ASSERT_TRUE(QFile::link(u"/dev/full"_s, file));
    TPrinter& printer = Printer();
    printer.SetChoices({QString(), 1, true, file});
    printer.BeginDoc();
    printer.Canvas().TextOut(200, 200, u"LIGNE"_s);
    try {
        printer.EndDoc();
        ADD_FAILURE() << "no error";
    } catch (const kilovue::Error& error) {
        EXPECT_EQ(error.Message(), "Erreur E/S 112");
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFileInfo(file).isSymLink()) << "the cut file was left behind";
    EXPECT_TRUE(QFileInfo::exists(u"/dev/full"_s));
    // Nothing under way: EndDoc does nothing, and says nothing.
    printer.EndDoc();
    // The next file is written whole.
    const QString next = dir.filePath(u"next.pdf"_s);
    printer.SetChoices({QString(), 1, true, next});
    printer.BeginDoc();
    printer.Canvas().TextOut(200, 200, u"LIGNE"_s);
    printer.EndDoc();
    EXPECT_EQ(PdfLines(next), QStringList{u"LIGNE"_s});
    ResetPrinter();
}

// A dark desktop theme (light window text) prints the same black text on
// white paper: the page's ink is counted on the printed PDF.
TEST(PrinterFile, TextIsBlackOnWhiteWhateverThePalette) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    QTemporaryDir dir;
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {{"light_theme", saved}, {"dark_theme", dark}};
    std::vector<kilovue::testing::Raster> pages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(c.palette);
        ResetPrinter();
        TPrinter& printer = Printer();
        const QString file = dir.filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        printer.SetChoices({QString(), 1, true, file});
        printer.BeginDoc();
        printer.Canvas().TextOut(200, 200, u"LIGNE ÉCRITE"_s);
        printer.EndDoc();
        const kilovue::testing::Raster page = kilovue::testing::Rasterize(file, 150);
        ASSERT_GT(page.width, 0);
        int ink = 0;
        for (unsigned char pixel : page.pixels) ink += pixel < 64 ? 1 : 0;
        EXPECT_GT(ink, 100) << "the text is not black";
        pages.push_back(page);
    }
    QApplication::setPalette(saved);
    ResetPrinter();
    EXPECT_TRUE(pages.size() == 2 && pages[0] == pages[1]) << "the theme changed the page";
}

}  // namespace
