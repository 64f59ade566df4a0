#pragma once
// Conversions between numbers and text, all with the process decimal
// separator and none depending on the C library's locale.
//
// Values are x87 80-bit extended (`long double`, 64-bit significand).
// Texts are UTF-8; only ASCII digits, signs, blanks, "E"/"e" and the
// separator ever make up a number.

#include <string>
#include <string_view>

#include "assessment/core/decimal_expansion.h"
#include "assessment/core/extended.h"

namespace kilovue {

// Text to number. Blanks (spaces only) around, an optional sign, digits
// with an optional separator and fraction (a lone separator reads 0), an
// optional exponent "E"/"e" [sign] digits, digits taken while the exponent
// read is below 500, no digits meaning 0. Throws kilovue::Error with the
// conversion message quoting the complete text when the text is not a
// number or its value lies beyond the extended range. Linear in the length.
Extended ParseDecimal(std::string_view text);

// The conversion error's message for a text.
std::string ConversionErrorMessage(std::string_view text);

// Both formats cut the value's exact 18-digit expansion (ExpandDecimal).

// General format with 15 significant digits ("3283.2", "5E-5", "1.5E20").
std::string FormatGeneral(Extended value);

// The format "0.00" ("3465.00", "-0.01", "0.00"); a magnitude of 10^18 or
// more falls back to FormatGeneral.
std::string FormatFixed2(Extended value);

}  // namespace kilovue
