// Time from the print dialog's confirmation to the job accepted by the
// print system, for a 40-line and a 1,000-line letter, against Qt's own
// QTextDocument::print of the same text in the same font to the same queue.
// The queue is a private cupsd's cups-pdf queue, stopped while the
// benchmark runs so that no PDF conversion competes for the processor:
// jobs are accepted and held, then cancelled at the end. Prints the ratios
// of the medians. Needs root; run from a release build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "letter/window/letter_printing.h"
#include "platform/fonts.h"
#include "platform/print_dialog.h"
#include "platform/printer.h"
#include "print_server.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kQueue = "kilovue_pdf";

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

void PrintLetter(benchmark::State& state) {
    ClearQueue();
    const QStringList lines = Letter(static_cast<int>(state.range(0)));
    TPrintDialog dialog;
    using Clock = std::chrono::steady_clock;
    Clock::time_point confirmed;
    // The clock starts when the user's confirmation returns from the dialog.
    const kilovue::ScopedHook confirm(TPrintDialog::ExecuteHook(), [&](TPrintChoices&) {
        confirmed = Clock::now();
        return true;
    });
    for (auto _ : state) {
        kilovue::PrintLetter(dialog, lines);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - confirmed).count());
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
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QTextDocument document;
        document.setDefaultFont(kilovue::PrintingFont());
        document.setPlainText(text);
        document.print(&printer);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(QTextDocumentPrint)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ClearQueue();
    // With --benchmark_repetitions the medians are compared.
    const auto time = [&](const std::string& name) {
        const auto median = reporter.milliseconds.find(name + "_median");
        return median != reporter.milliseconds.end() ? median->second : reporter.milliseconds[name];
    };
    for (const char* lines : {"40", "1000"}) {
        const double ours = time(std::string("PrintLetter/") + lines + "/manual_time");
        const double qt = time(std::string("QTextDocumentPrint/") + lines + "/manual_time");
        if (ours > 0 && qt > 0)
            std::printf("%s lines: PrintLetter / QTextDocumentPrint = %.2f (%.1f ms vs %.1f ms)\n",
                        lines, ours / qt, ours, qt);
    }
    return 0;
}
