#pragma once
// Unsigned integers of up to 192 64-bit limbs, with what the exact decimal
// expansion needs of them: products, powers of 5, shifts, a division whose
// quotient fits 64 bits, and how a remainder compares with one half.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kilovue {

using U64 = std::uint64_t;
__extension__ typedef unsigned __int128 U128;  // GCC and Clang's 128-bit integer

// base^0 .. base^(Count - 1); the caller keeps the last below 2^64.
template <std::size_t Count>
constexpr std::array<U64, Count> PowersOf(U64 base) {
    std::array<U64, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i) powers[i] = powers[i - 1] * base;
    return powers;
}
inline constexpr int kLargestPowerOf5 = 27;  // 5^27, the last power of 5 below 2^64
inline constexpr auto kPowersOf5 = PowersOf<kLargestPowerOf5 + 1>(5);

// How what is left below an integer part compares with one half of its unit.
enum class Rest { kZero, kBelowHalf, kHalf, kAboveHalf };

// An unsigned integer of 64-bit limbs, least significant first. What it
// holds stays below 2^11600 (182 limbs): a tiny value's significand times
// 5^s (s at most 4968, for the smallest subnormal), or the largest values'
// significand times 2^11405 (2^16320 over the 2^4915 of 10^4915); the
// division shifts by up to 63 bits and adds a top limb. Growing beyond the
// capacity aborts: no value of the extended format gets there.
class BigUnsigned {
public:
    BigUnsigned() : BigUnsigned(0) {}
    explicit BigUnsigned(U64 value) : size_(value != 0 ? 1 : 0) { limbs_[0] = value; }

    int Size() const { return size_; }
    U64 Limb(int i) const { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0; }
    U64& operator[](int i) { return limbs_[static_cast<std::size_t>(i)]; }

    void MultiplyBy(U64 factor);
    void MultiplyBy(const BigUnsigned& other);
    // Multiplies by 5^exponent, 0 <= exponent <= 5119.
    void MultiplyByPowerOf5(int exponent);
    void ShiftLeft(int bits);

    // The 64 bits from bit `first` up; the number is below 2^(first + 64).
    U64 BitsFrom(int first) const;
    // What bits 0 to first - 1 are, as a fraction of 2^first (first >= 1).
    Rest RestBelow(int first) const;

    // Divides by `divisor` when the quotient is below 2^64, leaving the
    // remainder times 2^z and the divisor times 2^z, z the normalising shift
    // (Knuth's algorithm D with a single quotient digit). The divisor is not
    // zero.
    U64 DivideWithSmallQuotient(BigUnsigned& divisor);
    // This remainder against its divisor, both as left by the division.
    Rest RestOf(const BigUnsigned& divisor) const;

private:
    static constexpr int kCapacity = 192;

    void Reserve(int size);
    void Push(U64 limb);
    void Trim();

    std::array<U64, kCapacity> limbs_;
    int size_;
};

}  // namespace kilovue
