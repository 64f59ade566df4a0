/*
 * Walks the text byte by byte: letters and digits gather into runs kept as they are, and every
 * other byte becomes a word of its own. Each run or word is joined to what came before by exactly
 * one underscore, so "ab c" reads "ab_space_c".
 */
#pragma once
// Row names of parameterised tests that spell out the input text, where
// the text itself is no valid test name: "+3.5" reads "plus_3_dot_5",
// "1e--1" reads "1e_minus_minus_1", "" reads "empty".

#include <string>
#include <string_view>

namespace kilovue::testing {

inline std::string RowName(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    // True while the last thing appended was a letter or digit, so the next one joins the same run
    // without an underscore.
    bool inWord = false;
    const auto word = [&](const char* w) {
        if (!name.empty()) name += '_';
        name += w;
        // Clearing inWord makes a letter or digit after a word start a new run behind an
        // underscore.
        inWord = false;
    };
    for (const char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum) {
            if (!inWord && !name.empty()) name += '_';
            name += c;
            inWord = true;
            continue;
        }
        switch (c) {
            case ' ':
                word("space");
                break;
            case '\t':
                word("tab");
                break;
            case '\n':
                word("lf");
                break;
            case '\r':
                word("cr");
                break;
            case '+':
                word("plus");
                break;
            case '-':
                word("minus");
                break;
            case '.':
                word("dot");
                break;
            case ',':
                word("comma");
                break;
            case '_':
                word("underscore");
                break;
            case '/':
                word("slash");
                break;
            // Any other byte, including each byte of a multi-byte UTF-8 character, becomes "x" and
            // two upper-case hex digits: "a#" gives "a_x23".
            default: {
                const auto byte = static_cast<unsigned char>(c);
                const char hex[] = {'x', "0123456789ABCDEF"[byte >> 4],
                                    "0123456789ABCDEF"[byte & 15], '\0'};
                word(hex);
            }
        }
    }
    return name;
}

}  // namespace kilovue::testing
