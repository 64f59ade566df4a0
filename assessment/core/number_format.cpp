#include "assessment/core/number_format.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "assessment/core/decimal_separator.h"
#include "base/error.h"

namespace kilovue {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowConversionError(std::string_view text) {
    throw Error(ConversionErrorMessage(text));
}

// The C locale as an object, so the conversions never see the locale that
// Qt set from the environment.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// A digit string of the expansion cut to `keep` digits with the rule of the
// formats: round up (away from zero) when the first digit dropped is 5 or
// more, without looking further. A carry out of the first digit yields
// "1" and one more digit before the point. keep may be 0 (only the first
// dropped digit decides) or negative (everything is dropped: zero).
struct Cut {
    char digits[18];  // significant digits kept, possibly with trailing zeros
    int count;
    int n;  // digits before the point
    bool zero;
};

Cut CutExpansion(const DecimalExpansion& e, int keep) {
    Cut cut{{}, 0, e.n, false};
    if (keep < 0) {
        cut.zero = true;
        return cut;
    }
    cut.count = std::min(keep, 18);
    std::memcpy(cut.digits, e.digits, static_cast<std::size_t>(cut.count));
    if (keep >= 18) return cut;
    if (e.digits[keep] < '5') {
        cut.zero = keep == 0;
        return cut;
    }
    int i = keep - 1;
    while (i >= 0 && cut.digits[i] == '9') cut.digits[i--] = '0';
    if (i >= 0) {
        ++cut.digits[i];
    } else {
        // A carry out of the first digit: 1 followed by the zeros.
        cut.digits[0] = '1';
        if (cut.count == 0) cut.count = 1;
        ++cut.n;
    }
    return cut;
}

std::string ZeroFixed2() {
    std::string out = "0";
    out += ProcessDecimalSeparatorUtf8();
    out += "00";
    return out;
}

void AppendZeros(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), '0');
}

// A number's text taken apart, the digits as views into the text.
struct ScannedDecimal {
    bool negative;
    std::string_view intDigits;   // as written, leading zeros included
    std::string_view fracDigits;  // after the separator, possibly empty
    int exponent;                 // -4999 .. 4999
};

// Takes apart blanks, sign, digits, separator, fraction, exponent and
// blanks as ParseDecimal reads them; nothing when the text is not a number.
std::optional<ScannedDecimal> ScanDecimal(std::string_view text, std::string_view separator) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == ' ') ++i;

    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::size_t intBegin = i;
    while (i < size && IsDigit(text[i])) ++i;
    const std::size_t intEnd = i;

    bool hasSeparator = false;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    if (text.substr(i).starts_with(separator)) {
        hasSeparator = true;
        i += separator.size();
        fracBegin = i;
        while (i < size && IsDigit(text[i])) ++i;
        fracEnd = i;
    }
    if (intEnd == intBegin && !hasSeparator) return std::nullopt;

    int exponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // Digits are taken while the exponent read so far is below 500,
        // so the largest exponent that can be read is 4999.
        while (i < size && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) exponent = -exponent;
    }

    while (i < size && text[i] == ' ') ++i;
    if (i != size) return std::nullopt;
    return ScannedDecimal{negative, text.substr(intBegin, intEnd - intBegin),
                          text.substr(fracBegin, fracEnd - fracBegin), exponent};
}

// The scanned digits times 10^(exponent - fraction digits), rounded once to
// extended; nothing when that lies beyond the extended range.
std::optional<Extended> ToExtended(const ScannedDecimal& number) {
    // Leading zeros do not change the value, and an all-zero mantissa (or a
    // lone separator) reads as zero whatever the exponent.
    const std::size_t firstSignificant = number.intDigits.find_first_not_of('0');
    const std::string_view intDigits = firstSignificant == std::string_view::npos
                                           ? std::string_view()
                                           : number.intDigits.substr(firstSignificant);
    if (intDigits.empty() && number.fracDigits.find_first_not_of('0') == std::string_view::npos) {
        return number.negative ? -0.0L : 0.0L;
    }

    // The C library's conversion is correctly rounded and, given an
    // explicit C locale, independent of the user's.
    // The buffer is kept between calls: all conversions run on one thread.
    thread_local std::string canonical;
    canonical.clear();
    if (number.negative) canonical += '-';
    canonical += intDigits.empty() ? std::string_view("0") : intDigits;
    canonical += '.';
    canonical += number.fracDigits;
    canonical += 'e';
    char exponentText[8];
    const auto written =
        std::to_chars(exponentText, exponentText + sizeof exponentText, number.exponent);
    if (written.ec != std::errc{}) return std::nullopt;
    canonical.append(exponentText, written.ptr);

    const Extended value = strtold_l(canonical.c_str(), nullptr, CLocale());
    if (std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string ConversionErrorMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' n'est pas une valeur en virgule flottante correcte";
    return message;
}

Extended ParseDecimal(std::string_view text) {
    const std::optional<ScannedDecimal> scanned = ScanDecimal(text, ProcessDecimalSeparatorUtf8());
    if (!scanned) ThrowConversionError(text);
    const std::optional<Extended> value = ToExtended(*scanned);
    if (!value) ThrowConversionError(text);
    return *value;
}

std::string FormatGeneral(Extended value) {
    if (value == 0) return "0";
    const DecimalExpansion e = ExpandDecimal(value);
    Cut cut = CutExpansion(e, 15);
    while (cut.count > 0 && cut.digits[cut.count - 1] == '0') --cut.count;

    const std::string& separator = ProcessDecimalSeparatorUtf8();
    const int digitCount = cut.count;
    const int n = cut.n;
    std::string out;
    if (e.negative) out += '-';
    if (n >= -3 && n <= 15) {
        if (n <= 0) {
            out += '0';
        } else {
            out.append(cut.digits, static_cast<std::size_t>(std::min(n, digitCount)));
            AppendZeros(out, n - digitCount);
        }
        if (digitCount > std::max(n, 0)) {
            out += separator;
            AppendZeros(out, -n);
            out.append(cut.digits + std::max(n, 0),
                       static_cast<std::size_t>(digitCount - std::max(n, 0)));
        }
    } else {
        out += cut.digits[0];
        if (digitCount > 1) {
            out += separator;
            out.append(cut.digits + 1, static_cast<std::size_t>(digitCount - 1));
        }
        out += 'E';
        out += std::to_string(n - 1);
    }
    return out;
}

std::string FormatFixed2(Extended value) {
    if (value == 0) return ZeroFixed2();
    const DecimalExpansion e = ExpandDecimal(value);
    // Keep two decimals, or all 18 digits once the integer part alone
    // reaches 17 digits; the places after them are written as zeros.
    const Cut cut = CutExpansion(e, std::min(e.n + 2, 18));
    if (cut.n > 18) return FormatGeneral(value);

    std::string out;
    if (cut.zero) return ZeroFixed2();
    if (e.negative) out += '-';
    // Lay the kept digits on a grid of n integer places and two decimals.
    const int digitCount = cut.count;
    auto digitAt = [&](int position) {  // position 0 is the first significant digit
        return position >= 0 && position < digitCount ? cut.digits[position] : '0';
    };
    if (cut.n <= 0) {
        out += '0';
    } else {
        for (int p = 0; p < cut.n; ++p) out += digitAt(p);
    }
    out += ProcessDecimalSeparatorUtf8();
    out += digitAt(cut.n);
    out += digitAt(cut.n + 1);
    return out;
}

}  // namespace kilovue
