#pragma once
// The 18 significant digits of an extended value as the C++ library's exact
// conversion gives them (std::to_chars, scientific, 17 decimals: 18 digits,
// ties to even): the reference the integer expansion is checked against.

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "assessment/core/extended.h"

namespace kilovue::testing {

struct ReferenceDigits {
    char digits[18];
    int n;  // |value| = 0.digits x 10^n
};

// Nothing when the conversion fails. to_chars writes
// "d.ddddddddddddddddde[+-]x...".
inline std::optional<ReferenceDigits> ReferenceExpansion(Extended value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 17);
    int exponent = 0;
    if (result.ec != std::errc{} ||
        std::from_chars(buffer + 21, result.ptr, exponent).ec != std::errc{})
        return std::nullopt;
    ReferenceDigits reference{};
    reference.digits[0] = buffer[0];
    std::memcpy(reference.digits + 1, buffer + 2, 17);
    reference.n = (buffer[20] == '-' ? -exponent : exponent) + 1;
    return reference;
}

}  // namespace kilovue::testing
