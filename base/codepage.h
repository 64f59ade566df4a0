#pragma once
// Windows-1252, the 8-bit code page of the program's text files and of its
// process decimal separator. Every byte maps to one Unicode character: the
// five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value, as Windows itself converts them,
// so any file round-trips byte for byte.

#include <optional>
#include <string>
#include <string_view>

namespace kilovue {

char32_t Cp1252ToUnicode(unsigned char byte);

// The byte for a character, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1252(char32_t ch);

std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace kilovue
