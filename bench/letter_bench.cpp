// Composing a letter with a large "courrier.txt" (100 bytes a line), into
// the hidden text box with its word wrap, against the floor of reading the
// same file's lines with std::getline. Prints, for each size, the ratio to
// that floor, and the ratio between the two largest sizes (2.0
// for linear growth). Times are CPU times: the machine may be shared.
// With glibc's default malloc the largest sizes also pay for memory handed
// back to the system and faulted in again at every iteration; run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=33554432
// to see the composition's own growth.
//
// Before the timings, the memory of "Imprimer" (the letter window composing
// into its hidden text box, the print dialog cancelled) for bodies of 10 and
// 100 MB: the peak resident size above the resting one, as a ratio to the
// body's size, against the floor of holding the same lines in a
// std::vector<std::string>. --memory_only stops after it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "letter/core/composition.h"
#include "letter/core/letter_module.h"
#include "letter/window/letter_window.h"
#include "platform/dialogs/error_report.h"
#include "platform/dialogs/message_box.h"
#include "platform/fonts/fonts.h"
#include "platform/printing/print_dialog.h"
#include "platform/widgets/captioned_edit.h"
#include "platform/widgets/memo.h"

namespace {

std::filesystem::path Dir(long lines) {
    return std::filesystem::temp_directory_path() /
           ("kilovue-letter-bench-" + std::to_string(lines));
}

// The two files for a body of the given number of lines; made once.
std::string Prepare(long lines) {
    const auto dir = Dir(lines);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "entete.txt", std::ios::binary)
        << "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\n0102\r\n";
    std::ofstream body(dir / "courrier.txt", std::ios::binary);
    std::string words;
    while (words.size() < 96) words += "lettre ";
    words.resize(96);
    for (long i = 0; i < lines; ++i)
        body << words << (i % 100 < 10 ? "0" : "") << i % 100 << "\r\n";
    return dir.string() + "/";
}

void GetlineFloor(benchmark::State& state) {
    const std::string dir = Prepare(state.range(0));
    std::size_t count = 0;
    for (auto _ : state) {
        std::ifstream in(dir + "courrier.txt", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        count += lines.size();
    }
    benchmark::DoNotOptimize(count);
}

void ComposeLetter(benchmark::State& state) {
    const std::string dir = Prepare(state.range(0));
    std::size_t count = 0;
    for (auto _ : state) {
        count += kilovue::ComposeLetter(dir, {"Lucie", "Bernard"}, {}).lines.size();
    }
    benchmark::DoNotOptimize(count);
}

void ComposeIntoMemo(benchmark::State& state) {
    const std::string dir = Prepare(state.range(0));
    TMemo memo;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    memo.setFont(font);
    memo.resize(457, 233);
    std::size_t count = 0;
    for (auto _ : state) {
        memo.Clear();
        kilovue::ComposeLetter(dir, {"Lucie", "Bernard"}, {}, [&](std::string_view line) {
            memo.Add(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        });
        count += static_cast<std::size_t>(memo.Count());
    }
    benchmark::DoNotOptimize(count);
}

BENCHMARK(GetlineFloor)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeLetter)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeIntoMemo)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

// The peak resident size that body adds to the resting one.
template <typename Body>
long long PeakAbove(Body&& body) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak back to the current size
    const long long resting = StatusBytes("VmRSS");
    body();
    return StatusBytes("VmHWM") - resting;
}

void MeasureMemory() {
    const kilovue::ScopedHook<void(const QString&)> noMessages{kilovue::MessageHook(),
                                                               [](const QString&) {}};
    // Without a default printer the dialog is refused once the letter is
    // composed, which is all that is measured.
    const kilovue::ScopedHook<void(const QString&)> errors{
        kilovue::ErrorReportHook(),
        [](const QString& text) { std::printf("(reported: %s)\n", qPrintable(text)); }};
    const kilovue::ScopedHook<bool(TPrintChoices&)> cancel{TPrintDialog::ExecuteHook(),
                                                           [](TPrintChoices&) { return false; }};
    kilovue::RegisterFonts();
    // Resting: the program after a first, one-line letter, so that what
    // any letter loads once (fonts, their metrics) is not counted.
    const long long warmUp = [] {
        const std::string dir = Prepare(1);
        const kilovue::ScopedHook<std::string()> exe{kilovue::ExecutablePathHook(),
                                                     [&] { return dir + "kilovue"; }};
        TForm2 form;
        return PeakAbove([&] { form.IAeverButton2Click(); });
    }();
    std::printf("Memory, first one-line letter (fonts loaded once): %.1f MB\n",
                static_cast<double>(warmUp) / 1e6);
    for (const long lines : {100000L, 1000000L}) {  // 100 bytes a line: 10 and 100 MB
        const std::string dir = Prepare(lines);
        const double body = static_cast<double>(std::filesystem::file_size(dir + "courrier.txt"));
        const kilovue::ScopedHook<std::string()> exe{kilovue::ExecutablePathHook(),
                                                     [&] { return dir + "kilovue"; }};
        const long long floor = PeakAbove([&] {
            std::ifstream in(dir + "courrier.txt", std::ios::binary);
            std::vector<std::string> held;
            for (std::string line; std::getline(in, line);) held.push_back(line);
            benchmark::DoNotOptimize(held.data());
        });
        auto* form = new TForm2;
        form->ProLabelEdit7->SetText(QStringLiteral("Lucie"));
        form->ProLabelEdit8->SetText(QStringLiteral("Bernard"));
        qsizetype count = 0;
        const long long imprimer = PeakAbove([&] {
            form->IAeverButton2Click();
            count = form->Memo1->Count();
        });
        delete form;
        std::printf(
            "Memory, %.0f MB body (%lld letter lines): Imprimer peaks %.1f MB above resting = "
            "%.2f x body; vector<string> floor %.1f MB = %.2f x body; ratio to floor %.2f\n",
            body / 1e6, static_cast<long long>(count), static_cast<double>(imprimer) / 1e6,
            static_cast<double>(imprimer) / body, static_cast<double>(floor) / 1e6,
            static_cast<double>(floor) / body,
            static_cast<double>(imprimer) / static_cast<double>(floor));
        std::fflush(stdout);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) milliseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MeasureMemory();
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--memory_only") {
            for (long lines : {1L, 100000L, 1000000L}) std::filesystem::remove_all(Dir(lines));
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.milliseconds;
    for (const char* name : {"ComposeLetter", "ComposeIntoMemo"}) {
        for (const char* size : {"50000", "100000", "200000", "400000"}) {
            const double ours = ms[std::string(name) + "/" + size];
            const double floor = ms[std::string("GetlineFloor/") + size];
            if (ours > 0 && floor > 0)
                std::printf("%s/%s / GetlineFloor = %.2f (%.1f ms vs %.1f ms)\n", name, size,
                            ours / floor, ours, floor);
        }
        const double middle = ms[std::string(name) + "/200000"];
        const double large = ms[std::string(name) + "/400000"];
        if (middle > 0 && large > 0)
            std::printf("%s 400000 lines / 200000 lines = %.2f\n", name, large / middle);
    }
    for (long lines : {1L, 50000L, 100000L, 200000L, 400000L, 1000000L})
        std::filesystem::remove_all(Dir(lines));
    return 0;
}
