// The two formats: the published examples to the character, the cut and
// carry boundaries, the separator, and a differential check of the 18-digit
// expansion against a slow exact big-number reference.
#include "assessment/core/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assessment/core/decimal_separator.h"

namespace kilovue {
namespace {

// Every test starts and ends with '.' as the process separator, so the ',' set in
// UsesTheProcessSeparator cannot leak into later tests.
class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { SetProcessDecimalSeparator('.'); }
    void TearDown() override { SetProcessDecimalSeparator('.'); }
};

struct FormatRow {
    const char* name;
    Extended value;
    const char* general;
    const char* fixed2;
    // Lets gtest name a failing row by its name instead of dumping its bytes.
    friend void PrintTo(const FormatRow& row, std::ostream* os) { *os << row.name; }
};

// Values given as 64-bit doubles are what the program stores.
const FormatRow kExamples[] = {
    {"whole_3465", 3465.0, "3465", "3465.00"},
    {"one_decimal_3283_2", 3283.2L, "3283.2", "3283.20"},
    {"exact_eighth_rounds_up", 0.125, "0.125", "0.13"},
    {"exact_half_1_125_up_not_even", 1.125, "1.125", "1.13"},
    {"double_just_below_0_015", 0.015, "0.015", "0.01"},
    {"three_decimals_3_201", 3.201, "3.201", "3.20"},
    {"double_just_above_99_995_carries", 99.995, "99.995", "100.00"},
    {"double_just_below_2_675", 2.675, "2.675", "2.67"},
    {"negative_rounding_to_zero_has_no_sign", -0.004, "-0.004", "0.00"},
    {"negative_half_cent", -0.005, "-0.005", "-0.01"},
    {"negative_12_5", -12.5, "-12.5", "-12.50"},
    {"smallest_fixed_general", 0.0005, "0.0005", "0.00"},
    {"scientific_below_1e_4", 0.00005, "5E-5", "0.00"},
    {"sixteen_digit_whole", 1234567890123456.0, "1.23456789012346E15", "1234567890123456.00"},
    {"huge_falls_back_to_general", 1.5e20, "1.5E20", "1.5E20"},
    // Around the cut and the fixed/scientific switch.
    {"zero", 0.0L, "0", "0.00"},
    {"negative_zero", -0.0L, "0", "0.00"},
    {"fifteen_nines_carry_to_one", 0.9999999999999999, "1", "1.00"},
    {"fifteen_digits_stay_fixed", 999999999999999.0, "999999999999999", "999999999999999.00"},
    {"carry_moves_to_scientific", 9999999999999998.0, "1E16", "9999999999999998.00"},
    {"seventeen_digits_cut_at_18th", 12345678901234567.89L, "1.23456789012346E16",
     "12345678901234567.90"},
    {"eighteen_digits_last_fixed", 100000000000000000.0L, "1E17", "100000000000000000.00"},
    {"nineteen_digits_general", 1e18L, "1E18", "1E18"},
    {"third_decimal_carry_from_zero", 0.0096, "0.0096", "0.01"},
    {"half_cent_positive", 0.005, "0.005", "0.01"},
    {"negative_scientific", -1.5e-7, "-1.5E-7", "0.00"},
    {"largest_double", DBL_MAX, "1.79769313486232E308", "1.79769313486232E308"},
    {"smallest_subnormal_double", 4.9406564584124654e-324, "4.94065645841247E-324", "0.00"},
    {"extended_beyond_double", 1.18e4932L, "1.18E4932", "1.18E4932"},
};

class FormatExamples : public FormatTest, public ::testing::WithParamInterface<FormatRow> {};

// Fixed2 rounds the stored value, not its printed text. The exact halves 0.125 and 1.125 go up to
// 0.13 and 1.13, while the double nearest 2.675 lies below it and gives 2.67. General keeps 15
// significant digits and switches to E form below 1e-4 or beyond 15 digits before the point.
// Fixed2 falls back to General from 1e18 up.
TEST_P(FormatExamples, ToTheCharacter) {
    EXPECT_EQ(FormatGeneral(GetParam().value), GetParam().general);
    EXPECT_EQ(FormatFixed2(GetParam().value), GetParam().fixed2);
}

// Qt sets the C locale from the environment; a comma locale there must
// change nothing.
TEST_P(FormatExamples, IndependentOfTheCLibraryLocale) {
    // Copied into a std::string because the text that setlocale returns may be overwritten by the
    // next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr)
        << "the fr_FR.UTF-8 locale is missing: tools/install-deps generates it";
    EXPECT_EQ(FormatGeneral(GetParam().value), GetParam().general);
    EXPECT_EQ(FormatFixed2(GetParam().value), GetParam().fixed2);
    std::setlocale(LC_ALL, previous.c_str());
}

// Each example row runs under both tests, named after the row.
INSTANTIATE_TEST_SUITE_P(FormatTest, FormatExamples, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatTest, ExpansionTiesGoToEven) {
    // Exactly representable 19-digit integers that end in 5.
    EXPECT_EQ(std::string(ExpandDecimal(1000000000000000005.0L).digits, 18), "100000000000000000");
    EXPECT_EQ(std::string(ExpandDecimal(1000000000000000015.0L).digits, 18), "100000000000000002");
    EXPECT_EQ(ExpandDecimal(1000000000000000015.0L).n, 19);
    EXPECT_EQ(ExpandDecimal(0.5L).n, 0);
    EXPECT_EQ(ExpandDecimal(0.0001L).n, -3);
}

TEST_F(FormatTest, UsesTheProcessSeparator) {
    SetProcessDecimalSeparator(',');
    EXPECT_EQ(FormatGeneral(3283.2L), "3283,2");
    EXPECT_EQ(FormatGeneral(1.5e-7L), "1,5E-7");
    EXPECT_EQ(FormatFixed2(-12.5L), "-12,50");
    EXPECT_EQ(FormatFixed2(0.0L), "0,00");
    // ParseDecimal follows the process separator too: with ',' set, "3.5" raises an exception.
    EXPECT_EQ(ParseDecimal("3,5"), 3.5L);
    EXPECT_THROW(ParseDecimal("3.5"), std::exception);
}

TEST_F(FormatTest, ParsingIndependentOfTheCLibraryLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr)
        << "the fr_FR.UTF-8 locale is missing: tools/install-deps generates it";
    // Under the French C locale, parsing still reads '.', the process separator set by SetUp.
    EXPECT_EQ(ParseDecimal("3.5"), 3.5L);
    EXPECT_EQ(ParseDecimal("1.25e-3"), 1.25e-3L);
    std::setlocale(LC_ALL, previous.c_str());
}

// Exact decimal digits of a positive finite long double, by big-number
// arithmetic in base 10^9: mantissa x 2^exponent.
std::string ExactDecimal(Extended value, int& pointPosition) {
    int exp2 = 0;
    // frexp gives a fraction in [0.5, 1). Times 2^64 it is an integer holding the whole 64-bit
    // significand exactly, and lowering exp2 by 64 keeps value = mantissa x 2^exp2.
    const Extended fraction = std::frexp(value, &exp2);  // value = fraction * 2^exp2
    auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 64));
    exp2 -= 64;
    // Each limb stays below 10^9, so limb x 5 plus carry fits in 64 bits.
    std::vector<unsigned> limbs;  // little-endian base 1e9
    while (mantissa) {
        limbs.push_back(static_cast<unsigned>(mantissa % 1000000000ULL));
        mantissa /= 1000000000ULL;
    }
    auto multiply = [&limbs](unsigned factor) {
        unsigned long long carry = 0;
        for (auto& limb : limbs) {
            const unsigned long long product =
                static_cast<unsigned long long>(limb) * factor + carry;
            limb = static_cast<unsigned>(product % 1000000000ULL);
            carry = product / 1000000000ULL;
        }
        while (carry) {
            limbs.push_back(static_cast<unsigned>(carry % 1000000000ULL));
            carry /= 1000000000ULL;
        }
    };
    int decimalShift = 0;  // value = limbs * 10^-decimalShift
    if (exp2 >= 0) {
        for (int i = 0; i < exp2; ++i) multiply(2);
    } else {
        // Worked example, 0.5: mantissa 2^63 and exp2 -64. Times 5^64 that is 5 x 10^63, 64 digits
        // with decimalShift 64, so the point falls before the 5 and n is 0.
        for (int i = 0; i < -exp2; ++i) multiply(5);  // x * 2^-k = x * 5^k / 10^k
        decimalShift = -exp2;
    }
    std::string digits;
    for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
        char buf[16];
        // The top limb prints without padding; lower limbs keep their leading zeros as 9 digits.
        std::snprintf(buf, sizeof buf, it == limbs.rbegin() ? "%u" : "%09u", *it);
        digits += buf;
    }
    pointPosition = static_cast<int>(digits.size()) - decimalShift;  // digits before the point
    const auto first = digits.find_first_not_of('0');
    // Leading zeros of a value below 1 lower the point position, so 0.0001 gives n = -3, as
    // ExpandDecimal does. The value is positive, so a nonzero digit exists.
    pointPosition -= static_cast<int>(first);
    return digits.substr(first);
}

// 18 significant digits, ties to even, from the exact digits.
std::string Reference18(const std::string& exact, int& n) {
    std::string head = exact.substr(0, 18);
    // Exact expansions shorter than 18 digits are padded with zeros. Trailing zeros kept in the
    // string act as a zero rest.
    head.resize(18, '0');
    if (exact.size() > 18) {
        const char next = exact[18];
        const bool restNonZero = exact.find_first_not_of('0', 19) != std::string::npos;
        // Round up when the 19th digit is above 5, or is 5 with any nonzero digit after it, or is
        // exactly 5 after an odd 18th digit.
        const bool up = next > '5' || (next == '5' && (restNonZero || (head[17] - '0') % 2 == 1));
        if (up) {
            int i = 17;
            while (i >= 0 && head[i] == '9') head[i--] = '0';
            if (i >= 0) {
                ++head[i];
            } else {
                // All 18 digits were nines. The head becomes 1 followed by 17 zeros and n grows by
                // one, as when 999999999999999999.5 rounds to 10^18.
                head = "1" + head.substr(0, 17);
                ++n;
            }
        }
    }
    return head;
}

TEST_F(FormatTest, ExpansionMatchesExactBigNumberReference) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<int> exponent(-1100, 1100);
    std::uniform_int_distribution<unsigned long long> bits;
    for (int i = 0; i < 3000; ++i) {
        // A significand with its top bit set, times 2^(e - 63), gives a value in [2^e, 2^(e+1))
        // for e from -1100 to 1100, each with full 64-bit precision.
        const Extended value =
            std::ldexp(static_cast<Extended>(bits(rng) | (1ULL << 63)), exponent(rng) - 63);
        int n = 0;
        const std::string exact = ExactDecimal(value, n);
        const std::string expected = Reference18(exact, n);
        const DecimalExpansion e = ExpandDecimal(value);
        ASSERT_EQ(std::string(e.digits, 18), expected) << "value " << static_cast<double>(value);
        ASSERT_EQ(e.n, n);

        // The general format reads back within half a unit of its 15th digit,
        // plus half a unit of the 18th digit the cut starts from and the
        // reading back's own rounding.
        const Extended back = ParseDecimal(FormatGeneral(value));
        // unit is the value of the 15th significant digit: for 3283.2, n = 4 and unit = 10^-11.
        const Extended unit = std::pow(10.0L, n - 15);
        ASSERT_LE(std::fabs(back - value), unit / 2 * (1 + 2e-3L)) << FormatGeneral(value);
    }
}

}  // namespace
}  // namespace kilovue
