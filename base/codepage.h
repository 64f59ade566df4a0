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

// What the conversion to the code page does with a character it cannot hold.
enum class Unmappable {
    kFail,     // the whole text gives nothing
    kReplace,  // "?" stands for it, as the system does when it narrows text
};

// The bytes of UTF-16 text, one byte a character: a surrogate pair is one
// character, a lone surrogate one that has no byte. Nothing when a character
// has no byte and unmappable is kFail; always the bytes with kReplace.
std::optional<std::string> Utf16ToCp1252(std::u16string_view text, Unmappable unmappable);

}  // namespace kilovue
