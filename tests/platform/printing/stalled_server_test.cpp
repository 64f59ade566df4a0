// A print server that stops answering (its cupsd stopped by SIGSTOP, not
// ended) before the dialog, at its confirmation or while the job is handed
// over: the user-interface thread keeps handling its events throughout,
// the print says "Imprimante sélectionnée incorrecte" within a few seconds,
// and once the server goes on there is one letter at most. And a page that
// cannot be made whole is reported and never handed over.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPrintDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "base/error.h"
#include "pdf_pages.h"
#include "platform/dialogs/error_report.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/printer.h"
#include "platform/printing/qt_print_dialog_names.h"
#include "print_dialog_answer.h"
#include "print_server.h"
#include "printing_test.h"
#include "small_disk.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PdfLines;
using kilovue::testing::PrintServer;
using kilovue::testing::RunProgram;
namespace names = kilovue::qt_print_dialog;

namespace {

[[maybe_unused]] const bool started = kilovue::testing::StartPrintServer(PrintServer::Kind::Pdf);

// The longest time, in milliseconds, between two turns of a timer of the
// user-interface thread while it lives: how long the thread did not answer.
class Responsiveness {
public:
    Responsiveness() {
        clock_.start();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Turn(); });
        timer_.start();
    }
    qint64 LongestGapMs() {
        Turn();
        return longest_;
    }

private:
    void Turn() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The standard error report's texts while it lives.
class Reports {
public:
    Reports() : hook_(kilovue::ErrorReportHook(), [this](const QString& text) { texts << text; }) {}
    QStringList texts;

private:
    kilovue::ScopedHook<void(const QString&)> hook_;
};

enum class Moment { kBeforeTheDialog, kAtConfirmation, kDuringTheHandOver };

struct StallCase {
    const char* name;
    Moment moment;
    friend void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }
};

// A print server that the test stops, and lets go on at its end.
class FreezableServer : public kilovue::testing::PrintingTest {
protected:
    void TearDown() override {
        if (server && frozen_) server->Thaw();
        PrintingTest::TearDown();
    }
    void Freeze() {
        frozen_ = true;
        ASSERT_TRUE(server->Freeze());
    }
    bool frozen_ = false;
};

class StalledServer : public FreezableServer, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledServer, WindowAnswersAndThePrintIsRefusedOnce) {
    const Moment moment = GetParam().moment;
    // A printer that has printed once already: the first use asks Qt's
    // look-up of the queues, which the stall is not about.
    const int earlier = server->LastJob();
    PrintPage(u"AVANT"_s);
    ASSERT_FALSE(server->WaitForJobAfter(earlier).isEmpty());
    const int lastJob = server->LastJob();
    const int logged = server->PageLog().size();

    bool dialogShown = false;
    Answer([&](TPrintChoices&) {
        dialogShown = true;
        if (moment == Moment::kAtConfirmation) Freeze();
        return true;
    });
    if (moment == Moment::kBeforeTheDialog) Freeze();
    QObject context;
    QStringList secondPrint;
    Responsiveness window;
    Reports reports;
    kilovue::RunHandler([&] {
        if (moment != Moment::kDuringTheHandOver) return PrintPage(u"LIGNE"_s);
        // What PrintPage does, the server stopped once the job has started:
        // dispatched by EndDoc before the hand-over. A second "Imprimer"
        // is pressed while the job is handed over.
        if (!dialog_.Execute()) return;
        TPrinter& printer = Printer();
        printer.BeginDoc();
        QTimer::singleShot(0, &context, [&] { Freeze(); });
        QTimer::singleShot(500, &context, [&] {
            Reports nested;
            kilovue::RunHandler([&] { PrintPage(u"DEUX"_s); });
            secondPrint = nested.texts;
        });
        printer.Canvas().TextOut(200, 200, u"LIGNE"_s);
        printer.EndDoc();
    });
    EXPECT_LT(window.LongestGapMs(), 1000) << "the window did not answer for that long";
    std::printf("%s: the window answered within %lld ms throughout\n", GetParam().name,
                static_cast<long long>(window.LongestGapMs()));
    EXPECT_EQ(reports.texts, QStringList{u"Imprimante sélectionnée incorrecte."_s});
    EXPECT_EQ(dialogShown, moment != Moment::kBeforeTheDialog);
    if (moment == Moment::kDuringTheHandOver) {
        EXPECT_EQ(secondPrint, QStringList{u"Impression en cours."_s});
    }
    EXPECT_FALSE(Printer().Printing());

    ASSERT_TRUE(server->Thaw());
    frozen_ = false;
    // What the server was sent while stopped it reads now: at most a job
    // created without its document, which never prints and which the
    // server would drop after its own time-out; it is cancelled here so
    // that the next job does not wait behind it.
    QThread::msleep(500);
    int code = 0;
    const QStringList unfinished = QString::fromUtf8(RunProgram(u"lpstat"_s, {u"-o"_s}, &code))
                                       .split(u'\n', Qt::SkipEmptyParts);
    RunProgram(u"cancel"_s, {u"-a"_s}, &code);
    Answer([](TPrintChoices&) { return true; });
    PrintPage(u"APRES"_s);
    const QString next = server->WaitForJobAfter(lastJob);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(PdfLines(next), QStringList{u"APRES"_s});
    const int letters = server->PageLog().size() - logged - 1;
    EXPECT_LE(letters, 1) << "the refused letter printed more than once";
    std::printf("%s: %d refused letter(s) printed, %d unfinished job(s) once the server went on\n",
                GetParam().name, letters, static_cast<int>(unfinished.size()));
}

INSTANTIATE_TEST_SUITE_P(Printing, StalledServer,
                         ::testing::Values(StallCase{"before_the_dialog", Moment::kBeforeTheDialog},
                                           StallCase{"at_confirmation", Moment::kAtConfirmation},
                                           StallCase{"during_the_hand_over",
                                                     Moment::kDuringTheHandOver}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server stopped while Qt's own print support asks it, with Qt's real
// dialog: when the first printer is made, when the dialog is built with
// its list of queues, when another queue is chosen in it, and when it is
// confirmed on a newly chosen queue. The window keeps answering, the print
// is refused with the dialog gone, nothing is printed even once the server
// goes on, and the next print works.
enum class QtMoment { kFirstPrinter, kDialogBuilt, kOtherQueueChosen, kConfirmedOnOtherQueue };

struct QtStallCase {
    const char* name;
    QtMoment moment;
    friend void PrintTo(const QtStallCase& c, std::ostream* os) { *os << c.name; }
};

class QtAsksStalledServer : public FreezableServer,
                            public ::testing::WithParamInterface<QtStallCase> {};

TEST_P(QtAsksStalledServer, WindowAnswersAndNothingIsPrinted) {
    const QtMoment moment = GetParam().moment;
    const int earlier = server->LastJob();
    PrintPage(u"AVANT"_s);
    ASSERT_FALSE(server->WaitForJobAfter(earlier).isEmpty());
    const int lastJob = server->LastJob();
    const int logged = server->PageLog().size();
    if (moment == QtMoment::kFirstPrinter) ResetPrinter();
    UseTheRealDialog();

    bool stopped = false;
    const kilovue::ScopedHook beforeQt(TPrintDialog::BeforeQtAsksHook(), [&] {
        if (stopped || (moment != QtMoment::kFirstPrinter && moment != QtMoment::kDialogBuilt))
            return;
        stopped = true;
        Freeze();
    });
    bool dialogShown = false;
    QPointer<QPrintDialog> shown;
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        dialogShown = true;
        shown = dialog;
        auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
        if (!printers) return dialog->reject();
        if (moment == QtMoment::kOtherQueueChosen) Freeze();
        printers->setCurrentIndex(printers->findText(u"kilovue_margins"_s));
        if (moment == QtMoment::kConfirmedOnOtherQueue) Freeze();
        // As a user would, a moment later; the dialog may be gone by then.
        QTimer::singleShot(300, dialog, [dialog] { dialog->accept(); });
    });
    Responsiveness window;
    Reports reports;
    kilovue::RunHandler([&] { PrintPage(u"LIGNE"_s); });
    EXPECT_LT(window.LongestGapMs(), 1000) << "the window did not answer for that long";
    std::printf("%s: the window answered within %lld ms throughout\n", GetParam().name,
                static_cast<long long>(window.LongestGapMs()));
    EXPECT_EQ(reports.texts, QStringList{u"Imprimante sélectionnée incorrecte."_s});
    EXPECT_EQ(dialogShown,
              moment == QtMoment::kOtherQueueChosen || moment == QtMoment::kConfirmedOnOtherQueue);
    EXPECT_TRUE(shown.isNull()) << "the dialog outlived the print";
    // Where the print left no printer, this makes one with the server still
    // stopped, as any use of the printer may: the next print must not keep
    // it.
    EXPECT_FALSE(Printer().Printing());

    ASSERT_TRUE(server->Thaw());
    frozen_ = false;
    QThread::msleep(500);
    Answer([](TPrintChoices&) { return true; });
    PrintPage(u"APRES"_s);
    const QString next = server->WaitForJobAfter(lastJob);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(PdfLines(next), QStringList{u"APRES"_s});
    EXPECT_EQ(server->PageLog().size() - logged, 1) << "the refused letter was printed";
}

INSTANTIATE_TEST_SUITE_P(
    Printing, QtAsksStalledServer,
    ::testing::Values(QtStallCase{"first_printer_made", QtMoment::kFirstPrinter},
                      QtStallCase{"dialog_built", QtMoment::kDialogBuilt},
                      QtStallCase{"other_queue_chosen", QtMoment::kOtherQueueChosen},
                      QtStallCase{"confirmed_on_other_queue", QtMoment::kConfirmedOnOtherQueue}),
    [](const auto& info) { return std::string(info.param.name); });

// The page of a job spooled where it cannot be written whole: the
// standard error report with the system's number, and no job.
class CutSpool : public kilovue::testing::PrintingTest {};

TEST_F(CutSpool, IsReportedAndNothingIsSent) {
    kilovue::testing::SmallDisk disk("8k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Problem();
    ASSERT_EQ(disk.Fill(), "");
    const int lastJob = server->LastJob();
    const int logged = server->PageLog().size();
    const std::string spool = disk.Dir() + "spool";
    const kilovue::ScopedHook onDisk(TPrinter::SpoolHook(), [&] {
        return ::open(spool.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    });
    Reports reports;
    kilovue::RunHandler([&] { PrintPage(u"LIGNE"_s); });
    EXPECT_EQ(reports.texts, QStringList{u"Erreur E/S 112."_s});
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(server->LastJob(), lastJob);
    EXPECT_EQ(server->PageLog().size(), logged);
}

// A full temporary folder costs the letter nothing: the page is made in
// memory.
TEST_F(CutSpool, FullTemporaryFolderPrintsTheWholeLetter) {
    kilovue::testing::SmallDisk disk("8k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Problem();
    ASSERT_EQ(disk.Fill(), "");
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(disk.Dir()));
    const int lastJob = server->LastJob();
    Reports reports;
    kilovue::RunHandler([&] { PrintPage(u"LIGNE ENTIERE"_s); });
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    EXPECT_EQ(reports.texts, QStringList{});
    const QString pdf = server->WaitForJobAfter(lastJob);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(PdfLines(pdf).contains(u"LIGNE ENTIERE"_s))
        << PdfLines(pdf).join(u'|').toStdString();
}

}  // namespace
