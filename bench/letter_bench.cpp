// Composing a letter with a large "courrier.txt" (100 bytes a line), into
// the hidden text box with its word wrap, against the floor of reading the
// same file's lines with std::getline. Prints, for each size, the ratio to
// that floor, and the ratio between the two largest sizes (2.0
// for linear growth). Times are CPU times: the machine may be shared.
// With glibc's default malloc the largest sizes also pay for memory handed
// back to the system and faulted in again at every iteration; run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=33554432
// to see the composition's own growth.
#include <benchmark/benchmark.h>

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
#include "platform/memo.h"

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
        const auto letter = kilovue::ComposeLetter(dir, {"Lucie", "Bernard"}, {});
        for (const std::string& line : letter.lines) memo.Add(QString::fromLatin1(line));
        count += static_cast<std::size_t>(memo.Lines().size());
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
    for (long lines : {50000L, 100000L, 200000L, 400000L}) std::filesystem::remove_all(Dir(lines));
    return 0;
}
