#pragma once
// Conversions between numbers and text, all with the process decimal
// separator and none depending on the C library's locale.
//
// Values are x87 80-bit extended (`long double`, 64-bit significand).
// Texts are UTF-8; only ASCII digits, signs, blanks, "E"/"e" and the
// separator ever make up a number.

#include <cfloat>
#include <string>
#include <string_view>

static_assert(LDBL_MANT_DIG == 64,
              "the arithmetic needs the x87 80-bit long double (64-bit significand) of x86-64");

namespace kilovue {

using Extended = long double;

// Text to number. Blanks (spaces only) around, an optional sign, digits
// with an optional separator and fraction (a lone separator reads 0), an
// optional exponent "E"/"e" [sign] digits, digits taken while the exponent
// read is below 500, no digits meaning 0. Throws kilovue::Error with the
// conversion message quoting the complete text when the text is not a
// number or its value lies beyond the extended range. Linear in the length.
Extended ParseDecimal(std::string_view text);

// The conversion error's message for a text.
std::string ConversionErrorMessage(std::string_view text);

// The value's decimal expansion to 18 significant digits, correctly rounded
// (ties to even): digits[0] is the first significant digit and the value's
// magnitude is 0.d1d2...d18 x 10^n, so n is the number of digits before
// the point. Only meaningful for finite non-zero values.
struct DecimalExpansion {
    char digits[18];
    int n;
    bool negative;
};
DecimalExpansion ExpandDecimal(Extended value);

// General format with 15 significant digits ("3283.2", "5E-5", "1.5E20").
std::string FormatGeneral(Extended value);

// The format "0.00" ("3465.00", "-0.01", "0.00"); a magnitude of 10^18 or
// more falls back to FormatGeneral.
std::string FormatFixed2(Extended value);

}  // namespace kilovue
