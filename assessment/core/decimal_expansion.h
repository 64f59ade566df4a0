#pragma once
// The exact decimal expansion of an extended value to 18 significant
// digits, by integer arithmetic on its 64-bit significand.

#include "assessment/core/extended.h"

namespace kilovue {

// The value's decimal expansion to 18 significant digits, correctly rounded
// (ties to even): digits[0] is the first significant digit and the value's
// magnitude is 0.d1d2...d18 x 10^n, so n is the number of digits before
// the point (-4950 for the smallest subnormal, 4933 for the largest value).
// A carry out of the 18th digit gives "100000000000000000" and one more n.
// Only meaningful for finite non-zero values.
struct DecimalExpansion {
    char digits[18];
    int n;
    bool negative;
};
DecimalExpansion ExpandDecimal(Extended value);

}  // namespace kilovue
