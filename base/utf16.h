#pragma once
// Stepping through UTF-16 text one character at a time: a surrogate pair is
// one character, a lone surrogate is a character of its own.

#include <cstddef>
#include <string_view>

namespace kilovue {

struct Utf16Char {
    char32_t code;     // the character
    std::size_t size;  // how many UTF-16 units it takes: 1 or 2
};

// The character that starts at index i (i < text.size()).
constexpr Utf16Char Utf16CharAt(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        const char16_t low = text[i + 1];
        if (low >= 0xDC00 && low <= 0xDFFF)
            return {0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(low) - 0xDC00), 2};
    }
    return {c, 1};
}

// The index where the last character of a non-empty text starts.
constexpr std::size_t Utf16LastCharStart(std::u16string_view text) {
    std::size_t start = text.size() - 1;
    if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF && text[start - 1] >= 0xD800 &&
        text[start - 1] <= 0xDBFF)
        --start;
    return start;
}

}  // namespace kilovue
