// The big integer's division and rest, checked by identities that do not
// use it: (m q + r) 5^k divided by m 5^k is q with the rest r / m, for
// quotients up to 2^64 - 1 and powers of 5 from one limb to the largest.
#include "assessment/core/big_unsigned.h"

#include <gtest/gtest.h>

#include <string>

namespace kilovue {
namespace {

struct DivisionRow {
    const char* name;
    U64 quotient;
    int power;  // of 5, in the divisor
    int shift;  // the divisor is 5^power x 2^shift
    U64 rest;   // below 2^shift, the numerator's part over the quotient
    Rest expected;
};

constexpr U64 kMax = ~U64{0};

// (quotient x 2^shift + rest) x 5^power over 2^shift x 5^power.
const DivisionRow kDivisions[] = {
    {"exact_one_limb", 123456789, 20, 0, 0, Rest::kZero},
    {"exact_many_limbs", 987654321987654321ULL, 4000, 0, 0, Rest::kZero},
    {"half_small", 7, 30, 1, 1, Rest::kHalf},
    {"half_largest_power", 1ULL << 62, 4968, 1, 1, Rest::kHalf},
    {"quarter_below_half", 0x0123456789abcdefULL, 700, 2, 1, Rest::kBelowHalf},
    {"three_quarters_above_half", 0x0123456789abcdefULL, 700, 2, 3, Rest::kAboveHalf},
    {"just_below_half", 5, 1000, 8, 127, Rest::kBelowHalf},
    {"just_above_half", 5, 1000, 8, 129, Rest::kAboveHalf},
    {"top_limb_full_quotient_max", kMax, 4915, 0, 0, Rest::kZero},
    {"one_limb_of_ones_above_half", kMax >> 2, 2500, 2, 3, Rest::kAboveHalf},
    {"divisor_one", 42, 0, 0, 0, Rest::kZero},
};

class BigUnsignedDivision : public ::testing::TestWithParam<DivisionRow> {};

TEST_P(BigUnsignedDivision, GivesTheQuotientAndHowTheRestComparesWithOneHalf) {
    const DivisionRow& row = GetParam();
    BigUnsigned numerator(row.quotient);
    numerator.ShiftLeft(row.shift);
    numerator[0] |= row.rest;  // the shifted-in bits are zero
    numerator.MultiplyByPowerOf5(row.power);
    BigUnsigned divisor(1);
    divisor.ShiftLeft(row.shift);
    divisor.MultiplyByPowerOf5(row.power);

    EXPECT_EQ(numerator.DivideWithSmallQuotient(divisor), row.quotient);
    EXPECT_EQ(numerator.RestOf(divisor), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, BigUnsignedDivision, ::testing::ValuesIn(kDivisions),
                         [](const auto& info) { return std::string(info.param.name); });

// A divisor whose top limb is 2^63 and whose lower limb is all ones makes
// the estimate from the top limbs one too high for a quotient above 2^63:
// the division must take it back.
TEST(BigUnsigned, AQuotientEstimatedOneTooHighIsCorrected) {
    BigUnsigned divisor(1);
    divisor.ShiftLeft(127);
    divisor[0] = kMax;  // 2^127 + 2^64 - 1
    constexpr U64 quotient = kMax - 1;
    BigUnsigned numerator = divisor;
    numerator.MultiplyBy(quotient);

    EXPECT_EQ(numerator.DivideWithSmallQuotient(divisor), quotient);
    EXPECT_EQ(numerator.RestOf(divisor), Rest::kZero);
}

// 5^power x 2^shift read back from bit `shift` up is 5^power, when that
// fits 64 bits; the bits below are all zero, and setting one of them makes
// the rest below or at one half.
TEST(BigUnsigned, BitsFromAndRestBelowReadAcrossLimbs) {
    for (int shift : {1, 63, 64, 65, 130, 1000}) {
        SCOPED_TRACE(shift);
        BigUnsigned number(1);
        number.MultiplyByPowerOf5(kLargestPowerOf5);
        number.ShiftLeft(shift);
        EXPECT_EQ(number.BitsFrom(shift), kPowersOf5[kLargestPowerOf5]);
        EXPECT_EQ(number.RestBelow(shift), Rest::kZero);
        number[(shift - 1) / 64] |= U64{1} << ((shift - 1) % 64);
        EXPECT_EQ(number.RestBelow(shift), Rest::kHalf);
        number[0] |= 1;
        EXPECT_EQ(number.RestBelow(shift), shift == 1 ? Rest::kHalf : Rest::kAboveHalf);
    }
}

}  // namespace
}  // namespace kilovue
