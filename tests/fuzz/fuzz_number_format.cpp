// Any bytes through ParseDecimal; every value it accepts through both
// formats, and the general format read back to the same value at 15
// significant digits. Any crash, sanitizer report or mismatch aborts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/number_format.h"
#include "base/error.h"

using kilovue::Extended;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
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
        const Extended unit = std::pow(10.0L, n - 15);
        if (std::fabs(back - value) > unit / 2 * (1 + 1e-3L) && std::isfinite(unit)) {
            std::fprintf(stderr, "read back %s differs\n", general.c_str());
            std::abort();
        }
    } else if (back != 0) {
        std::abort();
    }
    return 0;
}
