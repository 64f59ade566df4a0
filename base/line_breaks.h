#pragma once
// The line rule of the letter's text box, shared by the composition (bytes)
// and the box itself (UTF-16): each CR LF of a text ends a line, and the
// piece after the last CR LF is a line too when keepEmptyLast is set or when
// it is not empty. A lone CR or LF is an ordinary character.

#include <cstddef>
#include <string_view>

namespace kilovue {

// Calls emit(piece) for each line of text, in order; the pieces are views
// into text.
template <typename Char, typename Emit>
void ForEachCrLfLine(std::basic_string_view<Char> text, bool keepEmptyLast, Emit&& emit) {
    constexpr Char kCrLf[] = {Char('\r'), Char('\n')};
    const std::basic_string_view<Char> crLf(kCrLf, 2);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(crLf, start);
        if (end == std::basic_string_view<Char>::npos) break;
        emit(text.substr(start, end - start));
        start = end + crLf.size();
    }
    if (keepEmptyLast || start < text.size()) emit(text.substr(start));
}

}  // namespace kilovue
