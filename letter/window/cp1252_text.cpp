#include "letter/window/cp1252_text.h"

#include "base/utf16.h"
#include "platform/fonts/utf16_view.h"

namespace kilovue {

QString FromCp1252(std::string_view bytes) {
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()));
    QChar* out = text.data();
    for (char b : bytes)
        *out++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b))));
    return text;
}

std::optional<std::string> ToCp1252(const QString& text, Unmappable unmappable) {
    return Utf16ToCp1252(Utf16Of(text), unmappable);
}

QValidator::State Cp1252LineValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    const std::u16string_view units = Utf16Of(input);
    for (qsizetype i = 0; i < input.size();) {
        const Utf16Char at = Utf16CharAt(units, static_cast<std::size_t>(i));
        const char32_t ch = at.code;
        const auto length = static_cast<qsizetype>(at.size);
        if (ch != U'\r' && ch != U'\n' && UnicodeToCp1252(ch)) {
            kept.append(input.mid(i, length));
        } else if (i < pos) {
            newPos -= static_cast<int>(std::min<qsizetype>(length, pos - i));
        }
        i += length;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

}  // namespace kilovue
