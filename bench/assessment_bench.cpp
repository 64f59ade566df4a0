// Nanoseconds per assessment on realistic weights, against the floor of the
// same work done by the C library's own conversions (2 strtold parses, 10
// "%.15Lg" and 2 "%.2Lf" formats). Prints the ratio at the end, from the
// medians when run with --benchmark_repetitions.
//
// The Parts_ benchmarks split both sides into their parsing and their
// formatting, and the formatting into the 18-digit expansion and the
// writing of the texts, to show where the time goes (ExpandDecimal comes
// with number_format.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/number_format.h"
#include "assessment/core/weight_loss.h"

namespace {

using kilovue::Extended;

// Pairs of base and measured weight texts, in grams ("3500") and in kilograms ("3.5"), so the
// parsing sees whole numbers and fractions; each benchmark cycles through them with i++ % size.
const std::vector<std::pair<std::string, std::string>> kWeights = {
    {"3500", "3325"}, {"3.5", "3.29"}, {"3456", "3300"}, {"12.75", "11.9"},
    {"4210", "3980"}, {"2.85", "2.7"}, {"980", "915"},   {"16.4", "15.35"}};

// The twelve values an assessment formats, as it computes them.
struct Figures {
    // Base minus k percent for k from 1 to 10, kept in Extended: for base 3500 and k = 3, 3500 -
    // 105 = 3395.
    Extended thresholds[10];
    double loss;
    double percent;
};
// Built once at static initialisation, so the Parts_ formatting benchmarks time only the
// formatting and not this arithmetic.
const std::vector<Figures> kFigures = [] {
    std::vector<Figures> all;
    for (const auto& [baseText, measuredText] : kWeights) {
        Figures f{};
        // Parsed with strtold, then narrowed to double, so both sides start from double-precision
        // weights.
        const double base = static_cast<double>(std::strtold(baseText.c_str(), nullptr));
        const double measured = static_cast<double>(std::strtold(measuredText.c_str(), nullptr));
        for (int k = 1; k <= 10; ++k) {
            const Extended b = base;
            f.thresholds[k - 1] = b - ((b * k) / 100.0L);
        }
        // The difference is taken in Extended, then narrowed: 3500 and 3325 give a loss of 175 and
        // a percent of 175 * 100 / 3500 = 5.
        f.loss = static_cast<double>(static_cast<Extended>(base) - measured);
        f.percent = static_cast<double>((static_cast<Extended>(f.loss) * 100.0L) / base);
        all.push_back(f);
    }
    return all;
}();

// Receiver that only adds up the lengths of the texts it gets, so the output stays live without
// any display work being timed; GaugeProgress adds only the low bit of p.
class Sink : public kilovue::AssessmentReceiver {
public:
    std::size_t bytes = 0;
    void ClearCareLevel() override {}
    void ThresholdText(int, const std::string& t) override { bytes += t.size(); }
    void WeightLostText(const std::string& t) override { bytes += t.size(); }
    void GaugeProgress(std::int64_t p) override { bytes += static_cast<std::size_t>(p & 1); }
    void CareLevel(int, std::uint32_t) override {}
    void PercentText(const std::string& t) override { bytes += t.size(); }
};

// Sets the process separator to '.' before timing, matching the texts in kWeights.
void AssessWeightLoss(benchmark::State& state) {
    kilovue::SetProcessDecimalSeparator('.');
    Sink sink;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [base, measured] = kWeights[i++ % kWeights.size()];
        kilovue::AssessWeightLoss(base, measured, sink);
    }
    benchmark::DoNotOptimize(sink.bytes);
}
BENCHMARK(AssessWeightLoss);

// The same arithmetic in long double; snprintf's return values, the lengths of the texts, are
// summed so that no call can be dropped.
void CLibraryFloor(benchmark::State& state) {
    char buffer[64];
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [base, measured] = kWeights[i++ % kWeights.size()];
        const long double b = std::strtold(base.c_str(), nullptr);
        const long double m = std::strtold(measured.c_str(), nullptr);
        for (int k = 1; k <= 10; ++k) {
            bytes += std::snprintf(buffer, sizeof buffer, "%.15Lg", b - b * k / 100);
        }
        bytes += std::snprintf(buffer, sizeof buffer, "%.2Lf", b - m);
        bytes += std::snprintf(buffer, sizeof buffer, "%.2Lf", (b - m) * 100 / b);
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(CLibraryFloor);

// Parsing alone, as the first half of the split against Parts_StrtoldTwice.
void Parts_ParseDecimalTwice(benchmark::State& state) {
    kilovue::SetProcessDecimalSeparator('.');
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [base, measured] = kWeights[i++ % kWeights.size()];
        benchmark::DoNotOptimize(kilovue::ParseDecimal(base));
        benchmark::DoNotOptimize(kilovue::ParseDecimal(measured));
    }
}
BENCHMARK(Parts_ParseDecimalTwice);

void Parts_StrtoldTwice(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [base, measured] = kWeights[i++ % kWeights.size()];
        benchmark::DoNotOptimize(std::strtold(base.c_str(), nullptr));
        benchmark::DoNotOptimize(std::strtold(measured.c_str(), nullptr));
    }
}
BENCHMARK(Parts_StrtoldTwice);

// The percent text gets its " %" appended here as well, so that concatenation counts in the time.
void Parts_FormatTwelve(benchmark::State& state) {
    kilovue::SetProcessDecimalSeparator('.');
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Figures& f = kFigures[i++ % kFigures.size()];
        for (const Extended t : f.thresholds) bytes += kilovue::FormatGeneral(t).size();
        bytes += kilovue::FormatFixed2(f.loss).size();
        bytes += (kilovue::FormatFixed2(f.percent) + " %").size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(Parts_FormatTwelve);

// The 18-digit expansion alone, with no text written; loss and percent go in as double.
void Parts_ExpandTwelve(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Figures& f = kFigures[i++ % kFigures.size()];
        for (const Extended t : f.thresholds) benchmark::DoNotOptimize(kilovue::ExpandDecimal(t));
        benchmark::DoNotOptimize(kilovue::ExpandDecimal(f.loss));
        benchmark::DoNotOptimize(kilovue::ExpandDecimal(f.percent));
    }
}
BENCHMARK(Parts_ExpandTwelve);

// Loss and percent are widened to Extended for the %Lf conversion, as CLibraryFloor formats long
// double values.
void Parts_SnprintfTwelve(benchmark::State& state) {
    char buffer[64];
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Figures& f = kFigures[i++ % kFigures.size()];
        for (const Extended t : f.thresholds) {
            bytes += std::snprintf(buffer, sizeof buffer, "%.15Lg", t);
        }
        bytes += std::snprintf(buffer, sizeof buffer, "%.2Lf", static_cast<Extended>(f.loss));
        bytes += std::snprintf(buffer, sizeof buffer, "%.2Lf", static_cast<Extended>(f.percent));
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(Parts_SnprintfTwelve);

// Keeps, per benchmark, the median of its repetitions or its only run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Per-iteration real and CPU times, in the benchmark's time unit.
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times;
    // With --benchmark_repetitions the per-repetition runs have repetitions > 1 and are skipped,
    // and only the "median" aggregate is kept; without it, the single iteration run is kept. Keys
    // are function names, so "AssessWeightLoss" matches whatever suffix the run name carries.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || only) {
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                     run.GetAdjustedCPUTime()};
            }
        }
        // Passes every run on, so the console output is unchanged.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] gives zero times for a benchmark that did not run (filtered out by
    // --benchmark_filter), and the check below then skips the ratio.
    const auto ours = reporter.times["AssessWeightLoss"];
    const auto floor = reporter.times["CLibraryFloor"];
    // Both real times must be positive: this skips a missing benchmark and keeps the division off
    // zero.
    if (ours.real > 0 && floor.real > 0) {
        std::printf(
            "AssessWeightLoss / CLibraryFloor = %.2f real (%.0f ns vs %.0f ns), %.2f cpu (%.0f ns "
            "vs %.0f ns)\n",
            ours.real / floor.real, ours.real, floor.real, ours.cpu / floor.cpu, ours.cpu,
            floor.cpu);
    }
    // Returns 0 whether or not the ratio was printed.
    return 0;
}
