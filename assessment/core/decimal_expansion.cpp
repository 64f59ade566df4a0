#include "assessment/core/decimal_expansion.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

using U64 = std::uint64_t;
__extension__ typedef unsigned __int128 U128;  // GCC and Clang's 128-bit integer

constexpr U64 kTen17 = 100'000'000'000'000'000ULL;
constexpr U64 kTen18 = 1'000'000'000'000'000'000ULL;

template <std::size_t Count>
constexpr std::array<U64, Count> PowersOf(U64 base) {
    std::array<U64, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i) powers[i] = powers[i - 1] * base;
    return powers;
}
constexpr auto kPowersOf5 = PowersOf<28>(5);    // up to 5^27, the last below 2^64
constexpr auto kPowersOf10 = PowersOf<20>(10);  // up to 10^19
constexpr int kLargestPowerOf5 = 27;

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

// How what is left below the integer part compares with one half.
enum class Rest { kZero, kBelowHalf, kHalf, kAboveHalf };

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

// An unsigned integer of 64-bit limbs, least significant first. What it
// holds stays below 2^11600 (182 limbs): a tiny value's significand times
// 5^s (s at most 4968, for the smallest subnormal), or the largest values'
// significand times 2^11405 (2^16320 over the 2^4915 of 10^4915); the
// division shifts by up to 63 bits and adds a top limb.
class BigUnsigned {
public:
    BigUnsigned() : BigUnsigned(0) {}
    explicit BigUnsigned(U64 value) : size_(value != 0 ? 1 : 0) { limbs_[0] = value; }

    int Size() const { return size_; }
    U64 Limb(int i) const { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0; }
    U64& operator[](int i) { return limbs_[static_cast<std::size_t>(i)]; }

    void MultiplyBy(U64 factor) {
        U64 carry = 0;
        for (int i = 0; i < size_; ++i) {
            const U128 product = U128{(*this)[i]} * factor + carry;
            (*this)[i] = static_cast<U64>(product);
            carry = static_cast<U64>(product >> 64);
        }
        if (carry != 0) Push(carry);
    }

    void MultiplyBy(const BigUnsigned& other) {
        BigUnsigned product(0);
        product.Reserve(size_ + other.size_);
        for (int i = 0; i < size_; ++i) {
            U64 carry = 0;
            for (int j = 0; j < other.size_; ++j) {
                // At most (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
                const U128 sum = U128{(*this)[i]} * other.limbs_[static_cast<std::size_t>(j)] +
                                 product[i + j] + carry;
                product[i + j] = static_cast<U64>(sum);
                carry = static_cast<U64>(sum >> 64);
            }
            product[i + other.size_] = carry;
        }
        product.Trim();
        *this = product;
    }

    // Multiplies by 5^exponent, 0 <= exponent < kPowerOf5Blocks x 512.
    void MultiplyByPowerOf5(int exponent);

    void ShiftLeft(int bits) {
        if (size_ == 0 || bits == 0) return;
        const int limbs = bits / 64;
        const int rest = bits % 64;
        if (rest != 0) {
            const U64 top = (*this)[size_ - 1] >> (64 - rest);
            for (int i = size_ - 1; i > 0; --i) {
                (*this)[i] = ((*this)[i] << rest) | ((*this)[i - 1] >> (64 - rest));
            }
            (*this)[0] <<= rest;
            if (top != 0) Push(top);
        }
        if (limbs != 0) {
            const int size = size_;
            Reserve(size + limbs);
            std::memmove(&limbs_[static_cast<std::size_t>(limbs)], &limbs_[0],
                         static_cast<std::size_t>(size) * sizeof(U64));
            std::memset(&limbs_[0], 0, static_cast<std::size_t>(limbs) * sizeof(U64));
        }
    }

    // The 64 bits from bit `first` up; the number is below 2^(first + 64).
    U64 BitsFrom(int first) const {
        const int limb = first / 64;
        const int offset = first % 64;
        U64 bits = Limb(limb) >> offset;
        if (offset != 0) bits |= Limb(limb + 1) << (64 - offset);
        return bits;
    }

    // What bits 0 to first - 1 are, as a fraction of 2^first (first >= 1).
    Rest RestBelow(int first) const {
        const int half = first - 1;
        const bool halfBit = (Limb(half / 64) >> (half % 64) & 1) != 0;
        bool below = (Limb(half / 64) & ((U64{1} << (half % 64)) - 1)) != 0;
        for (int i = 0; i < half / 64 && !below; ++i) below = Limb(i) != 0;
        if (halfBit) return below ? Rest::kAboveHalf : Rest::kHalf;
        return below ? Rest::kBelowHalf : Rest::kZero;
    }

    // Divides by `divisor` when the quotient is below 2^64, leaving the
    // remainder times 2^z and the divisor times 2^z, z the normalising shift
    // (Knuth's algorithm D with a single quotient digit).
    U64 DivideWithSmallQuotient(BigUnsigned& divisor) {
        const int shift = std::countl_zero(divisor[divisor.size_ - 1]);
        divisor.ShiftLeft(shift);
        ShiftLeft(shift);
        const int top = divisor.size_;
        Reserve(top + 1);
        // The estimate from the two top limbs is never low and at most two high.
        const U128 head = (U128{(*this)[top]} << 64) | (*this)[top - 1];
        const U128 estimate = head / divisor[top - 1];
        U64 quotient = estimate > ~U64{0} ? ~U64{0} : static_cast<U64>(estimate);

        U64 carry = 0;
        U64 borrow = 0;
        for (int i = 0; i < top; ++i) {
            const U128 product = U128{quotient} * divisor[i] + carry;
            carry = static_cast<U64>(product >> 64);
            const U64 low = static_cast<U64>(product);
            const U64 limb = (*this)[i];
            const U64 difference = limb - low;
            const U64 nextBorrow = (limb < low) | (difference < borrow);
            (*this)[i] = difference - borrow;
            borrow = nextBorrow;
        }
        const U64 owed = carry + borrow;  // carry <= 2^64 - 2
        bool negative = (*this)[top] < owed;
        (*this)[top] -= owed;
        while (negative) {
            --quotient;
            U64 addCarry = 0;
            for (int i = 0; i < top; ++i) {
                const U128 sum = U128{(*this)[i]} + divisor[i] + addCarry;
                (*this)[i] = static_cast<U64>(sum);
                addCarry = static_cast<U64>(sum >> 64);
            }
            negative = !(addCarry != 0 && (*this)[top] == ~U64{0});
            (*this)[top] += addCarry;
        }
        Trim();
        return quotient;
    }

    // This remainder against its divisor, both as left by the division.
    Rest RestOf(const BigUnsigned& divisor) const {
        if (size_ == 0) return Rest::kZero;
        const int top = divisor.size_;
        if ((Limb(top - 1) >> 63) != 0) return Rest::kAboveHalf;  // twice has one more limb
        for (int i = top - 1; i >= 0; --i) {
            const U64 twice = (Limb(i) << 1) | (i > 0 ? Limb(i - 1) >> 63 : 0);
            if (twice != divisor.Limb(i)) {
                return twice < divisor.Limb(i) ? Rest::kBelowHalf : Rest::kAboveHalf;
            }
        }
        return Rest::kHalf;
    }

private:
    static constexpr int kCapacity = 192;

    void Reserve(int size) {
        if (size > kCapacity) std::abort();  // beyond the format's range: a fault here
        while (size_ < size) limbs_[static_cast<std::size_t>(size_++)] = 0;
    }
    void Push(U64 limb) {
        Reserve(size_ + 1);
        (*this)[size_ - 1] = limb;
    }
    void Trim() {
        while (size_ > 0 && (*this)[size_ - 1] == 0) --size_;
    }

    std::array<U64, kCapacity> limbs_;
    int size_;
};

// 5^(512 j): s lies in [-4915, 4968], from the largest value to the smallest
// subnormal.
constexpr int kPowerOf5Block = 512;
constexpr int kPowerOf5Blocks = 4968 / kPowerOf5Block + 1;

void MultiplyByPowerOf5InSteps(BigUnsigned& number, int exponent) {
    for (; exponent >= kLargestPowerOf5; exponent -= kLargestPowerOf5) {
        number.MultiplyBy(kPowersOf5[kLargestPowerOf5]);
    }
    if (exponent > 0) number.MultiplyBy(kPowersOf5[static_cast<std::size_t>(exponent)]);
}

void BigUnsigned::MultiplyByPowerOf5(int exponent) {
    // 5^(512 j) once for all; the rest of the exponent in 64-bit steps on
    // the smaller number first.
    static const std::array<BigUnsigned, kPowerOf5Blocks> blocks = [] {
        std::array<BigUnsigned, kPowerOf5Blocks> powers{BigUnsigned(1)};
        for (std::size_t j = 1; j < powers.size(); ++j) {
            powers[j] = powers[j - 1];
            MultiplyByPowerOf5InSteps(powers[j], kPowerOf5Block);
        }
        return powers;
    }();
    const int block = exponent / kPowerOf5Block;
    if (block >= kPowerOf5Blocks) std::abort();  // beyond the format's range: a fault here
    MultiplyByPowerOf5InSteps(*this, exponent % kPowerOf5Block);
    if (block > 0) MultiplyBy(blocks[static_cast<std::size_t>(block)]);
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
