/*
 * An unsigned integer of 64-bit limbs, lowest first, held in a fixed array of kCapacity limbs with
 * size_ counting those in use; Trim keeps the top one nonzero. Numbers grow by small or large
 * factors, by powers of 5 built from cached blocks, and by left shifts, and any step past
 * kCapacity aborts. One division step yields a quotient that fits one limb. BitsFrom, RestBelow
 * and RestOf then read the result: 64 bits from a given position, and how the discarded part
 * compares with half a unit.
 */
#include "assessment/core/big_unsigned.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace kilovue {

namespace {

// 5^(512 j): s lies in [-4915, 4968], from the largest value to the smallest
// subnormal.
constexpr int kPowerOf5Block = 512;
// 4968 / 512 + 1 = 10 blocks, 5^0 to 5^4608, so exponent 4968 still finds block 9.
constexpr int kPowerOf5Blocks = 4968 / kPowerOf5Block + 1;

// Uses the largest tabled power of 5 while the exponent allows, then the leftover once; an
// exponent of zero multiplies nothing.
void MultiplyByPowerOf5InSteps(BigUnsigned& number, int exponent) {
    for (; exponent >= kLargestPowerOf5; exponent -= kLargestPowerOf5) {
        number.MultiplyBy(kPowersOf5[kLargestPowerOf5]);
    }
    if (exponent > 0) number.MultiplyBy(kPowersOf5[static_cast<std::size_t>(exponent)]);
}

}  // namespace

void BigUnsigned::MultiplyBy(U64 factor) {
    U64 carry = 0;
    for (int i = 0; i < size_; ++i) {
        // At most (2^64 - 1)^2 + (2^64 - 1), which is below 2^128.
        const U128 product = U128{(*this)[i]} * factor + carry;
        (*this)[i] = static_cast<U64>(product);
        carry = static_cast<U64>(product >> 64);
    }
    if (carry != 0) Push(carry);
}

void BigUnsigned::MultiplyBy(const BigUnsigned& other) {
    BigUnsigned product(0);
    // Reserve zero-fills every product limb, so each row can add into the sum of the rows before
    // it.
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
        // This limb is still unwritten by earlier rows, and the next row adds into it.
        product[i + other.size_] = carry;
    }
    product.Trim();
    *this = product;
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
    // Example: exponent 1300 gives block 2 and remainder 276; the remainder is multiplied in steps
    // first, then 5^1024.
    const int block = exponent / kPowerOf5Block;
    if (block >= kPowerOf5Blocks) std::abort();  // beyond the format's range: a fault here
    MultiplyByPowerOf5InSteps(*this, exponent % kPowerOf5Block);
    if (block > 0) MultiplyBy(blocks[static_cast<std::size_t>(block)]);
}

void BigUnsigned::ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbs = bits / 64;
    const int rest = bits % 64;
    // Shifts within limbs first, carrying the bits pushed out of the top into a new limb; whole
    // limbs are handled after.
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
        // Moves the limbs up by `limbs` places and zeroes the vacated low ones; for example, 70
        // bits means rest 6, then one whole limb.
        std::memmove(&limbs_[static_cast<std::size_t>(limbs)], &limbs_[0],
                     static_cast<std::size_t>(size) * sizeof(U64));
        std::memset(&limbs_[0], 0, static_cast<std::size_t>(limbs) * sizeof(U64));
    }
}

U64 BigUnsigned::BitsFrom(int first) const {
    const int limb = first / 64;
    const int offset = first % 64;
    U64 bits = Limb(limb) >> offset;
    // A zero offset skips this, since shifting a 64-bit value by 64 is undefined.
    if (offset != 0) bits |= Limb(limb + 1) << (64 - offset);
    return bits;
}

Rest BigUnsigned::RestBelow(int first) const {
    // `half` is the bit just below `first`, worth half a unit of the kept part; the bits under it
    // decide above, exact or below.
    const int half = first - 1;
    const bool halfBit = (Limb(half / 64) >> (half % 64) & 1) != 0;
    bool below = (Limb(half / 64) & ((U64{1} << (half % 64)) - 1)) != 0;
    for (int i = 0; i < half / 64 && !below; ++i) below = Limb(i) != 0;
    if (halfBit) return below ? Rest::kAboveHalf : Rest::kHalf;
    return below ? Rest::kBelowHalf : Rest::kZero;
}

U64 BigUnsigned::DivideWithSmallQuotient(BigUnsigned& divisor) {
    // Shifts both numbers so the divisor's top bit is set, which bounds the estimate's error. The
    // caller's divisor stays shifted, and so does the remainder left here, so the two can still be
    // compared by RestOf.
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
    // What is still owed is subtracted from the top limb; a wrap below zero means the estimate was
    // too high.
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
        // Stays negative until adding the divisor carries out of the top limb, wrapping it back
        // from all ones.
        negative = !(addCarry != 0 && (*this)[top] == ~U64{0});
        (*this)[top] += addCarry;
    }
    Trim();
    return quotient;
}

Rest BigUnsigned::RestOf(const BigUnsigned& divisor) const {
    if (size_ == 0) return Rest::kZero;
    const int top = divisor.size_;
    // Doubling this limb would need one more limb than the divisor has, so twice the rest exceeds
    // it.
    if ((Limb(top - 1) >> 63) != 0) return Rest::kAboveHalf;  // twice has one more limb
    for (int i = top - 1; i >= 0; --i) {
        // Each limb of twice the rest: this limb shifted left, plus the top bit of the limb below.
        const U64 twice = (Limb(i) << 1) | (i > 0 ? Limb(i - 1) >> 63 : 0);
        if (twice != divisor.Limb(i)) {
            return twice < divisor.Limb(i) ? Rest::kBelowHalf : Rest::kAboveHalf;
        }
    }
    return Rest::kHalf;
}

void BigUnsigned::Reserve(int size) {
    if (size > kCapacity) std::abort();  // beyond the format's range: a fault here
    while (size_ < size) limbs_[static_cast<std::size_t>(size_++)] = 0;
}

void BigUnsigned::Push(U64 limb) {
    Reserve(size_ + 1);
    (*this)[size_ - 1] = limb;
}

void BigUnsigned::Trim() {
    while (size_ > 0 && (*this)[size_ - 1] == 0) --size_;
}

}  // namespace kilovue
