// The integer decimal expansion against the C++ library's exact conversion
// (std::to_chars, scientific, 17 decimals: also 18 digits, ties to even)
// over every binary exponent of the format, the subnormals, the
// neighbours of every power of ten, every kind of exact tie at the 18th
// digit and millions of values of the magnitudes weights take.
//
// KILOVUE_EXPANSION_ROUNDS=N multiplies the random samples by N for a
// longer run.
#include "assessment/core/decimal_expansion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "expansion_reference.h"

namespace kilovue {
namespace {

using U64 = std::uint64_t;

int Rounds() {
    const char* text = std::getenv("KILOVUE_EXPANSION_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 1;
    return rounds > 0 ? rounds : 1;
}

// significand x 2^(biased - 16383 - 63), biased 0 for subnormals.
Extended FromBits(U64 significand, int biased, bool negative = false) {
    Extended value = 0;
    const auto signAndExponent = static_cast<std::uint16_t>(biased | (negative ? 0x8000 : 0));
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent,
                sizeof signAndExponent);
    return value;
}

// Compares one value; returns false (after one failure message) on a mismatch.
bool Matches(Extended value) {
    // A failed conversion gives n a value no expansion has.
    const testing::ReferenceDigits expected =
        testing::ReferenceExpansion(value).value_or(testing::ReferenceDigits{{}, 1 << 30});
    const DecimalExpansion e = ExpandDecimal(value);
    if (std::memcmp(e.digits, expected.digits, sizeof e.digits) == 0 && e.n == expected.n &&
        e.negative == std::signbit(value)) {
        return true;
    }
    char hex[64];
    std::snprintf(hex, sizeof hex, "%La", value);
    ADD_FAILURE() << hex << ": got " << std::string(e.digits, 18) << " n " << e.n << ", expected "
                  << std::string(expected.digits, 18) << " n " << expected.n;
    return false;
}

class DecimalExpansionTest : public ::testing::Test {
protected:
    std::mt19937_64 rng{20261216};
    U64 Significand() { return bits(rng) | (U64{1} << 63); }
    std::uniform_int_distribution<U64> bits;
};

TEST_F(DecimalExpansionTest, EveryBinaryExponentAndTheSubnormals) {
    // Each binade's ends and random significands, both signs.
    for (int biased = 1; biased < 0x7fff; ++biased) {
        ASSERT_TRUE(Matches(FromBits(U64{1} << 63, biased)));
        ASSERT_TRUE(Matches(FromBits(~U64{0}, biased, true)));
        ASSERT_TRUE(Matches(FromBits(Significand(), biased, biased % 2 == 0)));
    }
    // Subnormals of every width, down to the smallest.
    for (int width = 1; width <= 63; ++width) {
        const U64 low = U64{1} << (width - 1);
        ASSERT_TRUE(Matches(FromBits(low, 0)));
        ASSERT_TRUE(Matches(FromBits(low | (low - 1), 0)));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(Matches(FromBits(low | (bits(rng) & (low - 1)), 0)));
    }
    for (const Extended value :
         {LDBL_TRUE_MIN, LDBL_MIN, LDBL_MAX, -LDBL_MAX, Extended{DBL_TRUE_MIN}, Extended{DBL_MIN},
          Extended{DBL_MAX}, 1.0L, 0.1L}) {
        ASSERT_TRUE(Matches(value));
    }
}

TEST_F(DecimalExpansionTest, NeighboursOfEveryPowerOfTen) {
    // The nearest extended value to each power of ten within the range and
    // its neighbours, where n changes and where 18 nines carry.
    for (int k = -4950; k <= 4932; ++k) {
        const std::string text = "1e" + std::to_string(k);
        Extended value = std::strtold(text.c_str(), nullptr);
        ASSERT_TRUE(Matches(value));
        Extended up = value;
        Extended down = value;
        for (int step = 0; step < 3; ++step) {
            up = std::nextafter(up, LDBL_MAX);
            down = std::nextafter(down, 0.0L);
            ASSERT_TRUE(Matches(up));
            if (down != 0) {
                ASSERT_TRUE(Matches(down));
            }
        }
    }
    // Closer in where weights live: further neighbours, and the values that
    // round up to the next power (999999999999999999.5 x 10^j and around).
    for (int k = -12; k <= 40; ++k) {
        const Extended power = std::pow(10.0L, k);
        Extended up = power;
        Extended down = power;
        for (int step = 0; step < 200; ++step) {
            up = std::nextafter(up, LDBL_MAX);
            down = std::nextafter(down, 0.0L);
            ASSERT_TRUE(Matches(up));
            ASSERT_TRUE(Matches(down));
        }
        for (const Extended factor :
             {0.9999999999999999995L, 0.99999999999999999949L, 0.99999999999999999951L}) {
            ASSERT_TRUE(Matches(power * factor));
        }
    }
}

// A value whose exact expansion has 19 significant digits ending in 5 is a
// tie at the 18th digit. With D the 18 leading digits (10^17 <= D < 10^18)
// it is (10D + 5) x 10^j = (2D + 1) x 5^(j+1) x 2^j; it has a binary
// representation only when j >= -1 and (2D + 1) x 5^(j+1) < 2^64, which
// leaves three kinds: D + 0.5, 10D + 5, and (10D + 5) x 10 for
// D < 3.6893488147419103e17.
TEST_F(DecimalExpansionTest, EveryKindOfExactTieGoesToEven) {
    constexpr U64 kTen17 = 100'000'000'000'000'000ULL;
    constexpr U64 kTen18 = 1'000'000'000'000'000'000ULL;
    constexpr U64 kLargestTimesTen = (~U64{0} / 25 - 1) / 2;  // (2D + 1) x 25 < 2^64
    struct Kind {
        int n;
        U64 largestD;
        Extended (*value)(U64 d);
    };
    const Kind kinds[] = {
        {18, kTen18 - 1, [](U64 d) { return static_cast<Extended>(2 * d + 1) / 2; }},
        {19, kTen18 - 1, [](U64 d) { return static_cast<Extended>(10 * d + 5); }},
        {20, kLargestTimesTen, [](U64 d) { return static_cast<Extended>((2 * d + 1) * 25) * 2; }},
    };
    const int samples = 100'000 * Rounds();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.n);
        std::uniform_int_distribution<U64> leading(kTen17, kind.largestD);
        auto check = [&](U64 d) {
            const Extended value = kind.value(d);
            // Even D stays, odd D goes up; 18 nines carry into n + 1.
            const U64 rounded = d % 2 == 0 ? d : d + 1;
            const bool carry = rounded == kTen18;
            char digits[19];
            ASSERT_EQ(std::to_chars(digits, digits + sizeof digits, carry ? kTen17 : rounded).ec,
                      std::errc{});
            const DecimalExpansion e = ExpandDecimal(value);
            ASSERT_EQ(std::memcmp(e.digits, digits, 18), 0)
                << d << " gave " << std::string(e.digits, 18);
            ASSERT_EQ(e.n, kind.n + (carry ? 1 : 0)) << d;
            ASSERT_TRUE(Matches(value));
            ASSERT_TRUE(Matches(-value));
        };
        for (const U64 d : {kTen17, kTen17 + 1, kind.largestD - 1, kind.largestD}) check(d);
        for (int i = 0; i < samples; ++i) check(leading(rng));
    }
}

TEST_F(DecimalExpansionTest, MillionsOfValuesOfWeightMagnitudes) {
    // Random significands from 2^-24 to 2^48 (weights in grams or
    // kilograms and their thresholds), random doubles widened, and the
    // thresholds of random bases as the assessment computes them.
    const int samples = 1'000'000 * Rounds();
    std::uniform_int_distribution<int> exponent(16383 - 24, 16383 + 48);
    for (int i = 0; i < samples; ++i) {
        ASSERT_TRUE(Matches(FromBits(Significand(), exponent(rng))));
    }
    std::uniform_real_distribution<double> weight(0.5, 20000.0);
    for (int i = 0; i < samples / 10; ++i) {
        const Extended base = weight(rng);
        ASSERT_TRUE(Matches(base));
        for (int k = 1; k <= 10; ++k) ASSERT_TRUE(Matches(base - ((base * k) / 100.0L)));
    }
}

}  // namespace
}  // namespace kilovue
