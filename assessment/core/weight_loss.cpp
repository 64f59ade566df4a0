#include "assessment/core/weight_loss.h"

#include <cmath>

#include "base/error.h"

namespace kilovue {
namespace {

StoredValues g_stored;

// Rounds an extended result to a stored 64-bit value; a finite value that
// does not fit is the overflow error.
double StoreDouble(Extended value) {
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && !std::isinf(value)) throw Error(kMsgOverflow);
    return stored;
}

// Nearest whole number, a half going to the even neighbour (the default
// rounding mode, which the program never changes), as a 64-bit signed
// integer. rintl may raise the inexact flag, which nothing reads; unlike
// nearbyintl it need not save and restore the x87 environment around it.
std::int64_t RoundHalfEven(Extended value) {
    const Extended rounded = std::rintl(value);
    // [-2^63, 2^63): outside it the value has no 64-bit integer.
    if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L)) {
        throw Error(kMsgInvalidOp);
    }
    return static_cast<std::int64_t>(rounded);
}

// The care level of a rounded percentage; 0 means none.
int CareLevelOf(std::int64_t roundedPercent) {
    if (roundedPercent >= 1 && roundedPercent <= 5) return 1;
    if (roundedPercent >= 6 && roundedPercent <= 8) return 2;
    if (roundedPercent >= 9 && roundedPercent <= 30) return 3;
    return 0;
}

std::uint32_t CareLevelColor(int careLevel) {
    switch (careLevel) {
        case 1:
            return kColorLightBlue;
        case 2:
            return kColorYellow;
        case 3:
            return kColorRed;
        default:
            return 0;
    }
}

}  // namespace

StoredValues& Stored() { return g_stored; }
void ResetStoredValues() { g_stored = StoredValues{}; }

void AssessWeightLoss(std::string_view baseText, std::string_view measuredText,
                      AssessmentReceiver& receiver) {
    StoredValues& s = g_stored;

    receiver.ClearCareLevel();

    s.BaseWeight = StoreDouble(ParseDecimal(baseText));
    s.MeasuredWeight = StoreDouble(ParseDecimal(measuredText));
    s.WeightLoss = StoreDouble(static_cast<Extended>(s.BaseWeight) - s.MeasuredWeight);

    // Each threshold in extended precision, in this order of operations:
    // multiply the stored base weight by k, divide by 100, subtract.
    for (int k = 1; k <= 10; ++k) {
        const Extended base = s.BaseWeight;
        const Extended threshold = base - ((base * k) / 100.0L);
        receiver.ThresholdText(k, FormatGeneral(threshold));
    }

    receiver.WeightLostText(FormatFixed2(s.WeightLoss));

    if (s.BaseWeight == 0) {
        throw Error(s.WeightLoss == 0 ? kMsgInvalidOp : kMsgZeroDivide);
    }
    s.LossPercent = StoreDouble((static_cast<Extended>(s.WeightLoss) * 100.0L) / s.BaseWeight);

    const std::int64_t gaugeProgress = RoundHalfEven(static_cast<Extended>(s.LossPercent) * 10.0L);
    receiver.GaugeProgress(gaugeProgress);

    const int careLevel = CareLevelOf(RoundHalfEven(s.LossPercent));
    if (careLevel != 0) receiver.CareLevel(careLevel, CareLevelColor(careLevel));

    receiver.PercentText(FormatFixed2(s.LossPercent) + " %");
}

}  // namespace kilovue
