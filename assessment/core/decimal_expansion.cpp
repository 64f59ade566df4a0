#include "assessment/core/decimal_expansion.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "assessment/core/big_unsigned.h"

// An extended value is significand x 2^exponent with a 64-bit significand.
// Its 18 digits are the integer part of value x 10^s, s = 18 - n, rounded
// by what is left below it. Three ways to get there, all exact:
//  - 0 <= s <= 27 (values from about 10^-10 to 10^18, every weight):
//    significand x 5^s fits in 128 bits and 2^(exponent + s) is a shift;
//  - -19 <= s < 0 (up to about 10^37): the value fits in 128 bits and is
//    divided by 10^-s;
//  - beyond, the same two steps on big integers.
// n comes from the binary exponent and is at most one short; the integer
// part then has 19 digits and the last of them joins what is left.

namespace kilovue {
namespace {

constexpr U64 kTen17 = 100'000'000'000'000'000ULL;
constexpr U64 kTen18 = 1'000'000'000'000'000'000ULL;

constexpr auto kPowersOf10 = PowersOf<20>(10);  // up to 10^19

// The magnitude's bits: value = significand x 2^exponent.
struct Binary {
    U64 significand;
    int exponent;
    bool negative;
};

Binary Decompose(Extended value) {
    // Bytes 0-7: the significand with its explicit integer bit; bytes 8-9:
    // the sign and the exponent biased by 16383.
    U64 significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7fff;
    // Subnormals (biased exponent 0) share the exponent of the smallest normal.
    return {significand, (biased == 0 ? 1 : biased) - 16383 - 63, (signAndExponent >> 15) != 0};
}

// floor(x log10 2), exact for |x| <= 16500 (checked against exact integer
// powers): the binary exponents of the format lie in [-16445, 16383].
int FloorLog10Pow2(int x) { return static_cast<int>((std::int64_t{x} * 1292913986) >> 32); }

// value x 10^s as its integer part and the rest.
struct Scaled {
    U64 integer;
    Rest rest;
};

// The rest of a division: remainder < divisor < 2^127.
Rest RestOf(U128 remainder, U128 divisor) {
    if (remainder == 0) return Rest::kZero;
    const U128 twice = remainder << 1;
    return twice < divisor ? Rest::kBelowHalf : twice == divisor ? Rest::kHalf : Rest::kAboveHalf;
}

// 0 <= s <= 27: significand x 5^s < 2^64 x 5^27 < 2^127, times 2^(exponent + s).
Scaled ScaleUp128(const Binary& b, int s) {
    const U128 product = U128{b.significand} * kPowersOf5[static_cast<std::size_t>(s)];
    const int shift = b.exponent + s;
    // The integer part is below 10^19, so a left shift stays below 64.
    if (shift >= 0) return {static_cast<U64>(product << shift), Rest::kZero};
    // The integer part is at least 10^17 > 2^56, so at most 127 - 56 bits go.
    const int dropped = -shift;
    const U128 unit = U128{1} << dropped;
    return {static_cast<U64>(product >> dropped), RestOf(product & (unit - 1), unit)};
}

// -19 <= s < 0: the value lies in [10^18, 10^37], so its exponent is at
// least -3 and significand x 2^exponent < 2^123.
Scaled ScaleDown128(const Binary& b, int s) {
    U128 numerator = b.significand;
    U128 divisor = kPowersOf10[static_cast<std::size_t>(-s)];
    if (b.exponent >= 0) {
        numerator <<= b.exponent;
    } else {
        divisor <<= -b.exponent;
    }
    return {static_cast<U64>(numerator / divisor), RestOf(numerator % divisor, divisor)};
}

// s >= 28 (values below about 10^-10): significand x 5^s x 2^(exponent + s),
// where 5^s alone exceeds 10^19, so the binary power is a fraction.
Scaled ScaleUpBig(const Binary& b, int s) {
    BigUnsigned product(b.significand);
    product.MultiplyByPowerOf5(s);
    const int dropped = -(b.exponent + s);
    return {product.BitsFrom(dropped), product.RestBelow(dropped)};
}

// s < -19 (values above about 10^37): significand x 2^(exponent + s) / 5^-s,
// where the binary power is whole since 2^exponent outgrows 10^-s.
Scaled ScaleDownBig(const Binary& b, int s) {
    BigUnsigned divisor(1);
    divisor.MultiplyByPowerOf5(-s);
    BigUnsigned numerator(b.significand);
    numerator.ShiftLeft(b.exponent + s);
    const U64 quotient = numerator.DivideWithSmallQuotient(divisor);
    return {quotient, numerator.RestOf(divisor)};
}

void WriteDigits(U64 integer, char* digits) {
    auto high = static_cast<std::uint32_t>(integer / 1'000'000'000);
    auto low = static_cast<std::uint32_t>(integer % 1'000'000'000);
    for (int i = 8; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + high % 10);
        digits[i + 9] = static_cast<char>('0' + low % 10);
        high /= 10;
        low /= 10;
    }
}

}  // namespace

DecimalExpansion ExpandDecimal(Extended value) {
    const Binary b = Decompose(value);
    // 2^(bits - 1) <= magnitude < 2^bits, so n is this or one more.
    const int bits = b.exponent + std::bit_width(b.significand);
    int n = FloorLog10Pow2(bits - 1) + 1;
    const int s = 18 - n;
    Scaled scaled{};
    if (s >= 0) {
        scaled = s <= kLargestPowerOf5 ? ScaleUp128(b, s) : ScaleUpBig(b, s);
    } else {
        scaled = s >= -19 ? ScaleDown128(b, s) : ScaleDownBig(b, s);
    }

    U64 integer = scaled.integer;
    Rest rest = scaled.rest;
    if (integer >= kTen18) {
        // n was one short: the 19th digit joins the rest.
        const U64 digit = integer % 10;
        integer /= 10;
        ++n;
        if (digit > 5 || (digit == 5 && rest != Rest::kZero)) {
            rest = Rest::kAboveHalf;
        } else if (digit == 5) {
            rest = Rest::kHalf;
        } else if (digit != 0 || rest != Rest::kZero) {
            rest = Rest::kBelowHalf;
        }
    }
    if (rest == Rest::kAboveHalf || (rest == Rest::kHalf && (integer & 1) != 0)) ++integer;
    if (integer == kTen18) {
        integer = kTen17;
        ++n;
    }

    DecimalExpansion e{};
    WriteDigits(integer, e.digits);
    e.n = n;
    e.negative = b.negative;
    return e;
}

}  // namespace kilovue
