// Nanoseconds per assessment on realistic weights, against the floor of the
// same work done by the C library's own conversions (2 strtold parses, 10
// "%.15Lg" and 2 "%.2Lf" formats). Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/weight_loss.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kWeights = {
    {"3500", "3325"}, {"3.5", "3.29"}, {"3456", "3300"}, {"12.75", "11.9"},
    {"4210", "3980"}, {"2.85", "2.7"}, {"980", "915"},   {"16.4", "15.35"}};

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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.nanoseconds["AssessWeightLoss"];
    const double floor = reporter.nanoseconds["CLibraryFloor"];
    if (ours > 0 && floor > 0) {
        std::printf("AssessWeightLoss / CLibraryFloor = %.2f (%.0f ns vs %.0f ns)\n", ours / floor,
                    ours, floor);
    }
    return 0;
}
