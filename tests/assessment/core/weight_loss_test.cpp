// The assessment as the window sees it: the ordered results of each case of
// data/assessment_cases.jsonl (the published table, the care-level
// boundaries from both sides and every failure step), and what a failing
// step leaves in the stored values.
#include "assessment/core/weight_loss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "assessment/core/decimal_separator.h"
#include "assessment_probe.h"
#include "base/error.h"

namespace kilovue {
namespace {

std::string DataPath() {
    return std::string(std::getenv("KILOVUE_SOURCE_DIR")) +
           "/tests/assessment/core/data/assessment_cases.jsonl";
}

TEST(AssessWeightLossTable, EveryCaseHandsOverExactlyTheExpectedResults) {
    SetProcessDecimalSeparator('.');
    ResetStoredValues();
    std::ifstream in(DataPath());
    ASSERT_TRUE(in) << DataPath();
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const json::Value row = json::Parse(line);
        const json::Value got = RunProbeCase(row);
        SCOPED_TRACE(row.at("name").text);
        EXPECT_EQ(json::Write(got.at("steps")), json::Write(row.at("steps")));
        EXPECT_EQ(json::Write(got.at("error")), json::Write(row.at("error")));
        ++cases;
    }
    EXPECT_GT(cases, 20);
}

class NullReceiver : public AssessmentReceiver {
public:
    std::vector<std::string> calls;
    void ClearCareLevel() override { calls.push_back("clear"); }
    void ThresholdText(int, const std::string&) override { calls.push_back("l"); }
    void WeightLostText(const std::string&) override { calls.push_back("lost"); }
    void GaugeProgress(std::int64_t) override { calls.push_back("gauge"); }
    void CareLevel(int, std::uint32_t) override { calls.push_back("level"); }
    void PercentText(const std::string&) override { calls.push_back("percent"); }
};

std::string Assess(const char* base, const char* measured) {
    NullReceiver r;
    try {
        AssessWeightLoss(base, measured, r);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(AssessWeightLossStoredValues, FailingStepKeepsItsValueAndEarlierStepsStayUpdated) {
    SetProcessDecimalSeparator('.');
    ResetStoredValues();
    ASSERT_EQ(Assess("3500", "3325"), "");
    EXPECT_EQ(Stored().BaseWeight, 3500);
    EXPECT_EQ(Stored().MeasuredWeight, 3325);
    EXPECT_EQ(Stored().WeightLoss, 175);
    EXPECT_EQ(Stored().LossPercent, 5);

    // Reading the measured weight fails: the base weight is new, everything after keeps its value.
    EXPECT_NE(Assess("1000", "abc"), "");
    EXPECT_EQ(Stored().BaseWeight, 1000);
    EXPECT_EQ(Stored().MeasuredWeight, 3325);
    EXPECT_EQ(Stored().WeightLoss, 175);

    // The percentage divides by zero: the three weights are new, the percentage is not.
    EXPECT_EQ(Assess("0", "3"), kMsgZeroDivide);
    EXPECT_EQ(Stored().BaseWeight, 0);
    EXPECT_EQ(Stored().MeasuredWeight, 3);
    EXPECT_EQ(Stored().WeightLoss, -3);
    EXPECT_EQ(Stored().LossPercent, 5);

    // The difference overflows: it keeps its previous value.
    EXPECT_EQ(Assess("1.7E308", "-1.7E308"), kMsgOverflow);
    EXPECT_EQ(Stored().MeasuredWeight, -1.7E308);
    EXPECT_EQ(Stored().WeightLoss, -3);
}

TEST(AssessWeightLossStoredValues, PercentageIsRoundedTo64BitsBeforeTheGaugeReadsIt) {
    SetProcessDecimalSeparator('.');
    ResetStoredValues();
    ASSERT_EQ(Assess("3.5", "3.29"), "");
    // Just below 6: the gauge and the level come from this stored value.
    EXPECT_EQ(Stored().LossPercent, 5.999999999999999);
    EXPECT_LT(Stored().LossPercent, 6.0);
}

TEST(AssessWeightLossOrder, LevelZeroHandsOverNoLevelAndFailuresStopAtTheirStep) {
    SetProcessDecimalSeparator('.');
    NullReceiver level0;
    AssessWeightLoss("1000", "995", level0);
    EXPECT_EQ(level0.calls.front(), "clear");
    EXPECT_EQ(std::count(level0.calls.begin(), level0.calls.end(), "l"), 10);
    EXPECT_EQ(std::count(level0.calls.begin(), level0.calls.end(), "level"), 0);
    EXPECT_EQ(level0.calls.back(), "percent");

    NullReceiver failed;
    EXPECT_THROW(AssessWeightLoss("0", "0", failed), Error);
    EXPECT_EQ(failed.calls.back(), "lost");
}

}  // namespace
}  // namespace kilovue
