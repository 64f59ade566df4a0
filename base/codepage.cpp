/*
 * Converts between Windows-1252 bytes and Unicode. Only bytes 0x80..0x9F go through the table;
 * every other byte has the same value as its code point. Cp1252ToUtf8 decodes each byte and then
 * encodes the code point as UTF-8. Utf16ToCp1252 walks UTF-16 text one character at a time with
 * Utf16CharAt and looks each code point up in reverse.
 */
#include "base/codepage.h"

#include <array>

#include "base/utf16.h"

namespace kilovue {
namespace {

// 0x80..0x9F; the undefined bytes keep their own value (C1 controls).
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every input comes from Cp1252ToUnicode, so it is at most U+FFFF and the four-byte form is never
// needed; for example U+00E9 gives 0xC3 then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighTable[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t ch) {
    // These two ranges map to a byte of the same value. Code points 0x80..0x9F fall to the linear
    // search, so the C1 values the table keeps map back to their own byte.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
    for (unsigned i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == ch) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The extra quarter only reserves room for multi-byte output; the string still grows past it
    // if needed.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf16ToCp1252(std::u16string_view text, Unmappable unmappable) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf16Char ch = Utf16CharAt(text, i);
        const std::optional<unsigned char> byte = UnicodeToCp1252(ch.code);
        if (byte)
            bytes.push_back(static_cast<char>(*byte));
        else if (unmappable == Unmappable::kReplace)
            bytes.push_back('?');
        else
            return std::nullopt;
        // Stepping by ch.size skips both halves of a surrogate pair, so a pair gives exactly one
        // byte or one '?'.
        i += ch.size;
    }
    return bytes;
}

}  // namespace kilovue
