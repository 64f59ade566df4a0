#pragma once
// The weight-loss assessment: two typed texts in, the ordered series of
// results the main window shows out. Runs without a screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "assessment/core/number_format.h"

namespace kilovue {

// The four program-wide stored values (64-bit). Zero at start; each
// assessment overwrites them in the order of its steps and a failing step
// leaves its own value as it was.
struct StoredValues {
    double BaseWeight = 0;
    double MeasuredWeight = 0;
    double WeightLoss = 0;
    double LossPercent = 0;
};
StoredValues& Stored();
void ResetStoredValues();  // for tests: back to the start-of-run zeros

// Colours as the window descriptions give them: blue in the high byte.
inline constexpr std::uint32_t kColorLightBlue = 16744576;  // red 128, green 128, blue 255
inline constexpr std::uint32_t kColorYellow = 65535;        // clYellow
inline constexpr std::uint32_t kColorRed = 255;             // clRed

// Receives the results one at a time, in this order: ClearCareLevel, the
// ten thresholds (k = 1..10), the weight lost, the gauge progress, the care
// level (only for levels 1 to 3), the percentage text.
class AssessmentReceiver {
public:
    virtual ~AssessmentReceiver() = default;
    virtual void ClearCareLevel() = 0;
    virtual void ThresholdText(int k, const std::string& text) = 0;
    virtual void WeightLostText(const std::string& text) = 0;
    virtual void GaugeProgress(std::int64_t progress) = 0;  // tenths of a percent, unclamped
    virtual void CareLevel(int level, std::uint32_t gaugeColor) = 0;
    virtual void PercentText(const std::string& text) = 0;
};

// Runs the assessment. Throws kilovue::Error at the failing step; what was
// handed over before it stays handed over.
void AssessWeightLoss(std::string_view baseText, std::string_view measuredText,
                      AssessmentReceiver& receiver);

// Failure messages.
inline constexpr const char* kMsgOverflow = "Débordement en virgule flottante";
inline constexpr const char* kMsgZeroDivide = "Division par zéro en virgule flottante";
inline constexpr const char* kMsgInvalidOp = "Opération en virgule flottante incorrecte";

}  // namespace kilovue
