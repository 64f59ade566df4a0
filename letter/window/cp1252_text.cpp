#include "letter/window/cp1252_text.h"

#include "base/codepage.h"
#include "base/utf16.h"
#include "platform/fonts/utf16_view.h"

namespace kilovue {
namespace {

// The character at i (a surrogate pair counts as one) and its length.
char32_t CharAt(const QString& text, qsizetype i, qsizetype& length) {
    const auto ch = Utf16CharAt(Utf16Of(text), static_cast<std::size_t>(i));
    length = static_cast<qsizetype>(ch.size);
    return ch.code;
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()));
    QChar* out = text.data();
    for (char b : bytes)
        *out++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b))));
    return text;
}

std::optional<std::string> ToCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        const auto byte = UnicodeToCp1252(CharAt(text, i, length));
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
        i += length;
    }
    return bytes;
}

std::string ToCp1252Lossy(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        const auto byte = UnicodeToCp1252(CharAt(text, i, length));
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
        i += length;
    }
    return bytes;
}

QValidator::State Cp1252LineValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size();) {
        qsizetype length = 1;
        const char32_t ch = CharAt(input, i, length);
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
