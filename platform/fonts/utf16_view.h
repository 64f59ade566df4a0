#pragma once
// A Qt string as the UTF-16 text that base's text helpers take (the stepper
// of base/utf16.h, the line rule of base/line_breaks.h, the code page of
// base/codepage.h). The view borrows the string's units: it is good while
// the string lives and is not changed.

#include <QStringView>
#include <cstddef>
#include <string_view>

namespace kilovue {

inline std::u16string_view Utf16Of(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace kilovue
