// Any bytes through ParseDecimal; every value it accepts through both
// formats, and the general format read back to the same value at 15
// significant digits. The 18-digit expansion of that value, and of the
// last ten bytes taken as an extended value's bits, against std::to_chars.
// Any crash, sanitizer report or mismatch aborts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/number_format.h"
#include "base/error.h"
#include "expansion_reference.h"

using kilovue::Extended;

namespace {

// The expansion against std::to_chars' 18 digits ("d.ddddddddddddddddde+x").
void CheckExpansion(Extended value) {
    if (value == 0 || !std::isfinite(value)) return;
    const auto reference = kilovue::testing::ReferenceExpansion(value);
    if (!reference) std::abort();
    const kilovue::DecimalExpansion e = kilovue::ExpandDecimal(value);
    if (std::memcmp(e.digits, reference->digits, sizeof e.digits) != 0 || e.n != reference->n ||
        e.negative != std::signbit(value)) {
        std::fprintf(stderr, "expansion of %La: %.18s n %d, to_chars %.18s n %d\n", value, e.digits,
                     e.n, reference->digits, reference->n);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (size >= 11) {
        // Only the ten bytes of the format: the rest of the object is padding.
        // Only encodings that arithmetic produces: the integer bit set exactly
        // when the exponent is not zero (no pseudo-denormals, no unnormals).
        std::uint64_t significand = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&significand, data + size - 10, 8);
        std::memcpy(&signAndExponent, data + size - 2, 2);
        if (((signAndExponent & 0x7fff) != 0) == ((significand >> 63) != 0)) {
            Extended bits = 0;
            std::memcpy(&bits, data + size - 10, 10);
            CheckExpansion(bits);
        }
    }
    // The first byte picks the separator, the rest is the text.
    kilovue::SetProcessDecimalSeparator((data[0] & 1) ? ',' : '.');
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Extended value = 0;
    try {
        value = kilovue::ParseDecimal(text);
    } catch (const kilovue::Error&) {
        return 0;
    }
    if (!std::isfinite(value)) std::abort();
    CheckExpansion(value);
    const std::string general = kilovue::FormatGeneral(value);
    const std::string fixed = kilovue::FormatFixed2(value);
    Extended back = 0;
    try {
        back = kilovue::ParseDecimal(general);
        (void)kilovue::ParseDecimal(fixed);
    } catch (const kilovue::Error&) {
        std::fprintf(stderr, "format not readable: %s / %s\n", general.c_str(), fixed.c_str());
        std::abort();
    }
    if (value != 0) {
        const int n = kilovue::ExpandDecimal(value).n;
        // Half a unit of the 15th digit, plus half a unit of the 18th where
        // the cut starts from, plus the reading back's rounding (below a
        // ten-thousandth of the unit).
        const Extended unit = std::pow(10.0L, n - 15);
        if (std::fabs(back - value) > unit / 2 * (1 + 2e-3L) && std::isfinite(unit)) {
            std::fprintf(stderr, "read back %s differs\n", general.c_str());
            std::abort();
        }
    } else if (back != 0) {
        std::abort();
    }
    return 0;
}
