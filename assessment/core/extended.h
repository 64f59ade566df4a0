#pragma once
// The arithmetic's number type: the x87 80-bit extended `long double` of
// x86-64 (64-bit significand with an explicit integer bit, 15-bit
// exponent), rounding to nearest with ties to even.

#include <bit>
#include <cfloat>

static_assert(LDBL_MANT_DIG == 64,
              "the arithmetic needs the x87 80-bit long double (64-bit significand) of x86-64");
static_assert(std::endian::native == std::endian::little,
              "the decimal expansion reads the extended format's bytes in little-endian order");

namespace kilovue {

using Extended = long double;

}  // namespace kilovue
