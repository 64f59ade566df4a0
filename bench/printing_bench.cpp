// The printing of the letter against Qt's own printing of the same text in
// the same font to the same queue, two ways:
// - from the print dialog's confirmation to the job accepted by the print
//   system, for a 40-line and a 1,000-line letter, against
//   QTextDocument::print on a ready printer;
// - the whole "Imprimer", from the press to the job accepted with Qt's real
//   print dialog shown and confirmed as soon as it is up, for a 40-line
//   letter, against (a) a QPrinter made with its own default-printer
//   look-up and QTextDocument::print, and (b) a bare Qt "print with a
//   dialog": that QPrinter, a QPrintDialog confirmed the same way, then
//   QTextDocument::print. Each iteration's phases are given as counters:
//   to_dialog (the press to the dialog up), dialog (up to confirmed) and
//   job (confirmed to the job accepted).
// Before the timings, each whole call is made once with cupsd logging every
// request, and the requests it received are listed, per phase.
//
// The queue is a private cupsd's cups-pdf queue, stopped while the
// benchmark runs so that no PDF conversion competes for the processor:
// jobs are accepted and held, then cancelled at the end. Prints the ratios
// of the medians. Needs root; run from a release build.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "letter/window/letter_printing.h"
#include "platform/fonts/fonts.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/print_queue.h"
#include "platform/printing/printer.h"
#include "print_dialog_answer.h"
#include "print_server.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kQueue = "kilovue_pdf";
using Clock = std::chrono::steady_clock;

QStringList Letter(int lineCount) {
    QStringList lines = {u"Dr. Jeanne Martin"_s, u"12 rue des Lilas"_s, u"75011 Paris"_s,
                         u"     123456789"_s, u"Tél: 01 23 45 67 89"_s};
    while (lines.size() < lineCount - 4)
        lines << u"Je vous adresse cet enfant dont la perte de poids m'inquiète."_s << QString();
    lines << u"Poids de base : 3500 g."_s << u"Poids mesuré : 3200 g."_s
          << u"Soit, 300.00 g. de perdu."_s << u"Ce qui équivaut à 8.57 % de son poids de base."_s;
    return lines.mid(0, lineCount);
}

// Each benchmark starts on an empty queue: cupsd's cost per job grows with
// the jobs it holds.
void ClearQueue() { kilovue::testing::RunProgram(u"cancel"_s, {u"-a"_s, u"-x"_s}); }

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The times at which one whole call passed from phase to phase.
struct Phases {
    Clock::time_point start;
    Clock::time_point shown;  // the dialog up: the timer found it
    Clock::time_point confirmed;
    Clock::time_point done;
};

// Where a counting pass marks the phases: called with the phase that ends.
using Mark = std::function<void(const char* phase)>;

// Confirms the print dialog as soon as it is the active modal window, as a
// user's click on its print button; notes when it was up.
class ConfirmWhenShown {
public:
    ConfirmWhenShown(Phases& phases, const Mark& mark)
        : answer_(
              [&phases, mark](QPrintDialog* dialog) {
                  phases.shown = Clock::now();
                  if (mark) mark("to_dialog");
                  dialog->accept();
                  phases.confirmed = Clock::now();
                  if (mark) mark("dialog");
              },
              0) {}

private:
    kilovue::testing::PrintDialogAnswer answer_;
};

// The program's whole "Imprimer" after its composition, as the letter
// window's handler goes on: its dialog, which lasts as long as the window,
// then, once it is confirmed, the letter on the program's printer.
void Imprimer(TPrintDialog& dialog, const QStringList& lines) {
    if (dialog.Execute()) kilovue::PrintLetter(Printer(), lines);
}

Phases WholeCall(TPrintDialog& dialog, const QStringList& lines, const Mark& mark = {}) {
    Phases phases;
    phases.start = Clock::now();
    {
        const ConfirmWhenShown confirm(phases, mark);
        Imprimer(dialog, lines);
    }
    phases.done = Clock::now();
    if (mark) mark("job");
    return phases;
}

void PrintDocument(QPrinter& printer, const QString& text) {
    QTextDocument document;
    document.setDefaultFont(kilovue::PrintingFont());
    document.setPlainText(text);
    document.print(&printer);
}

// A printer of Qt's own on the default printer, at the resolution the
// program prints the letter at on this queue.
void CheckBaselinePrinter(const QPrinter& printer) {
    if (printer.printerName() != QString::fromUtf8(kQueue)) {
        std::fprintf(stderr, "bench_printing: Qt's default printer is \"%s\"\n",
                     qPrintable(printer.printerName()));
        std::exit(1);
    }
}

// (a) Qt's printing of the text, its printer made with its own look-up.
Phases QtPrint(const QString& text, int resolution, const Mark& mark = {}) {
    Phases phases;
    phases.start = Clock::now();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(resolution);
    phases.shown = phases.confirmed = Clock::now();
    if (mark) mark("to_dialog");
    PrintDocument(printer, text);
    phases.done = Clock::now();
    if (mark) mark("job");
    CheckBaselinePrinter(printer);
    return phases;
}

// (b) A bare Qt program's print with a dialog.
Phases QtDialogPrint(const QString& text, int resolution, const Mark& mark = {}) {
    Phases phases;
    phases.start = Clock::now();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(resolution);
    {
        QPrintDialog dialog(&printer);
        const ConfirmWhenShown confirm(phases, mark);
        if (dialog.exec() != QDialog::Accepted) std::exit(1);
    }
    PrintDocument(printer, text);
    phases.done = Clock::now();
    if (mark) mark("job");
    CheckBaselinePrinter(printer);
    return phases;
}

void SetPhaseCounters(benchmark::State& state, const std::vector<Phases>& all) {
    double toDialog = 0, dialog = 0, job = 0;
    for (const Phases& p : all) {
        toDialog += Seconds(p.shown - p.start);
        dialog += Seconds(p.confirmed - p.shown);
        job += Seconds(p.done - p.confirmed);
    }
    const double n = all.empty() ? 1 : static_cast<double>(all.size());
    state.counters["to_dialog_ms"] = 1e3 * toDialog / n;
    state.counters["dialog_ms"] = 1e3 * dialog / n;
    state.counters["job_ms"] = 1e3 * job / n;
}

void RunWhole(benchmark::State& state, const std::function<Phases()>& call) {
    ClearQueue();
    std::vector<Phases> all;
    for (auto _ : state) {
        all.push_back(call());
        state.SetIterationTime(Seconds(all.back().done - all.back().start));
    }
    SetPhaseCounters(state, all);
}

void WholeImprimer(benchmark::State& state) {
    const QStringList lines = Letter(static_cast<int>(state.range(0)));
    TPrintDialog dialog;
    RunWhole(state, [&] { return WholeCall(dialog, lines); });
}
BENCHMARK(WholeImprimer)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime();

void QtPrinterAndPrint(benchmark::State& state) {
    const QString text = Letter(static_cast<int>(state.range(0))).join(u'\n');
    const int resolution = Printer().Resolution();
    RunWhole(state, [&] { return QtPrint(text, resolution); });
}
BENCHMARK(QtPrinterAndPrint)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime();

void QtDialogAndPrint(benchmark::State& state) {
    const QString text = Letter(static_cast<int>(state.range(0))).join(u'\n');
    const int resolution = Printer().Resolution();
    RunWhole(state, [&] { return QtDialogPrint(text, resolution); });
}
BENCHMARK(QtDialogAndPrint)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime();

// The look-ups that Qt's dialog makes, alone: the list of queues (with the
// default's name, as the dialog asks for it), a queue's print device with
// its driver; and the program's own question for the default printer.
void LookUpQueues(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(QPrinterInfo::availablePrinterNames());
}
BENCHMARK(LookUpQueues)->Unit(benchmark::kMillisecond);

void LookUpPrintDevice(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QPrinterInfo::printerInfo(QString::fromUtf8(kQueue)).isNull());
}
BENCHMARK(LookUpPrintDevice)->Unit(benchmark::kMillisecond);

void LookUpDefaultQueue(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kilovue::DefaultQueue());
}
BENCHMARK(LookUpDefaultQueue)->Unit(benchmark::kMillisecond);

void PrintLetter(benchmark::State& state) {
    ClearQueue();
    const QStringList lines = Letter(static_cast<int>(state.range(0)));
    TPrintDialog dialog;
    Clock::time_point confirmed;
    // The clock starts when the user's confirmation returns from the dialog.
    const kilovue::ScopedHook confirm(TPrintDialog::ExecuteHook(), [&](TPrintChoices&) {
        confirmed = Clock::now();
        return true;
    });
    for (auto _ : state) {
        Imprimer(dialog, lines);
        state.SetIterationTime(Seconds(Clock::now() - confirmed));
    }
}
BENCHMARK(PrintLetter)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

void QTextDocumentPrint(benchmark::State& state) {
    ClearQueue();
    const QString text = Letter(static_cast<int>(state.range(0))).join(u'\n');
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromUtf8(kQueue));
    // The resolution the program prints the letter at on this queue.
    printer.setResolution(Printer().Resolution());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        PrintDocument(printer, text);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}
BENCHMARK(QTextDocumentPrint)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// The requests cupsd logs, one line each: ... "POST / HTTP/1.1" 200 123
// CUPS-Get-Default successful-ok; a request without an operation (a PPD
// fetched by HTTP GET) is named by its method and path.
class RequestLog {
public:
    explicit RequestLog(const QString& path) : path_(path) {}

    // The requests logged since the last call, by name. cupsd logs a
    // request once it has answered it, one request at a time: a request of
    // our own is logged after all those answered before it.
    std::map<QString, int> Since() {
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_CLASSES), "/"));
        std::map<QString, int> requests;
        QFile file(path_);
        for (int attempt = 0; attempt < 200; ++attempt, QThread::msleep(10)) {
            if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) continue;
            file.seek(offset_);
            const QByteArray added = file.readAll();
            const qsizetype mark = added.indexOf(kMark);
            if (mark < 0) continue;
            const qsizetype end = added.indexOf('\n', mark);
            offset_ += end < 0 ? added.size() : end + 1;
            const qsizetype markLine = added.lastIndexOf('\n', mark) + 1;
            for (const QByteArray& line : added.left(markLine).split('\n')) {
                const QString name = RequestName(line);
                if (!name.isEmpty()) ++requests[name];
            }
            return requests;
        }
        file.seek(0);
        std::fprintf(stderr, "bench_printing: cupsd did not log the mark (%d):\n%s\n",
                     static_cast<int>(cupsLastError()), file.readAll().right(600).constData());
        std::exit(1);
    }

private:
    // An operation that none of the calls makes.
    static constexpr const char* kMark = " CUPS-Get-Classes ";

    static QString RequestName(const QByteArray& line) {
        const qsizetype open = line.indexOf('"');
        const qsizetype close = line.indexOf('"', open + 1);
        if (open < 0 || close < 0) return QString();
        const QStringList request =
            QString::fromUtf8(line.mid(open + 1, close - open - 1)).split(u' ', Qt::SkipEmptyParts);
        const QStringList after =
            QString::fromUtf8(line.mid(close + 1)).split(u' ', Qt::SkipEmptyParts);
        QString name = after.size() >= 3 ? after[2] : QString();
        if ((name.isEmpty() || name == u"-") && request.size() >= 2)
            name = request[0] + u' ' + request[1];
        return name;
    }

    QString path_;
    qint64 offset_ = 0;
};

// Makes each whole call once with cupsd logging every request, and prints
// the requests each phase made.
void CountRequests(const kilovue::testing::PrintServer& server) {
    const QString config = server.Dir() + u"/cupsd.conf"_s;
    QFile file(config);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray quiet = file.readAll();
    file.close();
    const auto restart = [&](const QByteArray& text) {
        server.Halt();
        QFile out(config);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(text);
        out.close();
        server.Resume();
        kilovue::testing::RunProgram(u"cupsdisable"_s, {QString::fromUtf8(kQueue)});
    };
    restart(quiet + "AccessLogLevel all\n");
    RequestLog log(server.Dir() + u"/log/access_log"_s);
    const QStringList lines = Letter(40);
    const QString text = lines.join(u'\n');
    const int resolution = Printer().Resolution();
    std::optional<TPrintDialog> dialog;
    const std::vector<std::pair<const char*, std::function<void(const Mark&)>>> calls = {
        {"WholeImprimer", [&](const Mark& mark) { WholeCall(*dialog, lines, mark); }},
        {"QtPrinterAndPrint", [&](const Mark& mark) { QtPrint(text, resolution, mark); }},
        {"QtDialogAndPrint", [&](const Mark& mark) { QtDialogPrint(text, resolution, mark); }},
    };
    std::printf("Requests received by the print system during one whole call:\n");
    for (const auto& [name, call] : calls) {
        // The first call of a run also makes what lasts for the run: the
        // program's printer and its dialog's.
        ResetPrinter();
        dialog.emplace();
        ClearQueue();
        log.Since();
        call({});
        int first = 0;
        for (const auto& request : log.Since()) first += request.second;
        ClearQueue();
        log.Since();
        int total = 0;
        QString byPhase;
        call([&](const char* phase) {
            int count = 0;
            QStringList names;
            for (const auto& [request, n] : log.Since()) {
                count += n;
                names << (n > 1 ? u"%1 x%2"_s.arg(request).arg(n) : request);
            }
            total += count;
            byPhase += u"\n    %1: %2 (%3)"_s.arg(QString::fromUtf8(phase))
                           .arg(count)
                           .arg(names.join(u", "_s));
        });
        std::printf("  %s: %d (the first call of a run: %d)%s\n", name, total, first,
                    qPrintable(byPhase));
        ClearQueue();
    }
    dialog.reset();
    restart(quiet);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kilovue::RegisterFonts();
    // The print system's times drift while it runs: by default the cases are
    // repeated in random interleaving and their medians compared. Flags given
    // on the command line come later and win.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=8";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.5";
    arguments.insert(arguments.begin() + 1, {repetitions, interleave, aggregates, minTime});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    kilovue::testing::PrintServer server(kilovue::testing::PrintServer::Kind::Pdf);
    if (!server.Started()) {
        std::fprintf(stderr, "bench_printing: %s\n", qPrintable(server.Problem()));
        return 77;
    }
    kilovue::testing::RunProgram(u"cupsdisable"_s, {QString::fromUtf8(kQueue)});
    if (qEnvironmentVariableIsEmpty("KILOVUE_BENCH_NO_COUNT")) CountRequests(server);
    std::fflush(stdout);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ClearQueue();
    // With --benchmark_repetitions the medians are compared.
    const auto time = [&](const std::string& name) {
        const auto median = reporter.milliseconds.find(name + "_median");
        return median != reporter.milliseconds.end() ? median->second : reporter.milliseconds[name];
    };
    const auto ratio = [&](const std::string& ours, const std::string& baseline) {
        const double a = time(ours + "/manual_time");
        const double b = time(baseline + "/manual_time");
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.2f (%.1f ms vs %.1f ms)\n", ours.c_str(), baseline.c_str(),
                        a / b, a, b);
    };
    ratio("WholeImprimer/40", "QtPrinterAndPrint/40");
    ratio("WholeImprimer/40", "QtDialogAndPrint/40");
    for (const char* lines : {"40", "1000"})
        ratio(std::string("PrintLetter/") + lines, std::string("QTextDocumentPrint/") + lines);
    return 0;
}
