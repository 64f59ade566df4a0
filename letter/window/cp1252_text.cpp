/*
 * Converts between Windows-1252 bytes and QString, and filters edit-box input to what one line of
 * that code page holds. The validator walks the input one character at a time, together with the
 * combining marks that follow it. A single encodable unit is kept as it is, and anything else goes
 * to Fit. The cursor is then rebuilt from how many units each earlier cluster became.
 */
#include "letter/window/cp1252_text.h"

#include "base/utf16.h"
#include "platform/fonts/utf16_view.h"

namespace kilovue {

QString FromCp1252(std::string_view bytes) {
    QString text;
    // Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place.
    text.resize(static_cast<qsizetype>(bytes.size()));
    QChar* out = text.data();
    for (char b : bytes)
        *out++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b))));
    return text;
}

std::optional<std::string> ToCp1252(const QString& text, Unmappable unmappable) {
    return Utf16ToCp1252(Utf16Of(text), unmappable);
}

namespace {

// The Latin letters that carry no canonical decomposition, with the letter
// Windows' best fit gives them; the rest of the Latin letters lose their
// marks through the decomposition.
constexpr struct {
    char16_t from;
    char16_t to;
} kBestFitLetters[] = {
    {0x0110, 0x00D0},  // Đ: Ð, which looks the same
    {0x0111, u'd'},   {0x0126, u'H'}, {0x0127, u'h'}, {0x0131, u'i'}, {0x013F, u'L'},
    {0x0140, u'l'},   {0x0141, u'L'}, {0x0142, u'l'}, {0x0149, u'n'}, {0x014A, u'N'},
    {0x014B, u'n'},   {0x0166, u'T'}, {0x0167, u't'}, {0x017F, u's'}, {0x0180, u'b'},
    {0x0189, 0x00D0}, {0x0197, u'I'}, {0x019A, u'l'}, {0x019F, u'O'}, {0x01AB, u't'},
    {0x01AE, u'T'},   {0x01B5, u'Z'}, {0x01B6, u'z'}, {0x01E4, u'G'}, {0x01E5, u'g'},
};

bool IsLineBreak(char32_t ch) {
    return ch == U'\r' || ch == U'\n' || ch == 0x0085 || ch == 0x2028 || ch == 0x2029;
}

bool AllInCodePage(QStringView text) {
    return Utf16ToCp1252(Utf16Of(text), Unmappable::kFail).has_value();
}

// What stands in the field for one character and its combining marks.
QString Fit(const QString& cluster) {
    if (AllInCodePage(cluster)) return cluster;
    const QString composed = cluster.normalized(QString::NormalizationForm_C);
    // Composition comes before stripping marks: "e" followed by U+0301 composes to "é", which the
    // code page holds.
    if (AllInCodePage(composed)) return composed;
    const QString decomposed = cluster.normalized(QString::NormalizationForm_D);
    const std::u16string_view units = Utf16Of(decomposed);
    const Utf16Char base = Utf16CharAt(units, 0);
    for (std::size_t i = base.size; i < units.size();) {
        const Utf16Char at = Utf16CharAt(units, i);
        // Anything after the base that is not a mark means the cluster cannot shrink to one
        // letter, so it becomes one "?".
        if (!QChar::isMark(at.code)) return QStringLiteral("?");
        i += at.size;
    }
    if (QChar::isMark(base.code)) return QStringLiteral("?");
    // This keeps the base letter alone when the code page holds it: "ễ" decomposes to "e" plus
    // marks and keeps "e".
    if (UnicodeToCp1252(base.code)) return decomposed.left(static_cast<qsizetype>(base.size));
    return QString(BestFitCp1252(base.code));
}

}  // namespace

QChar BestFitCp1252(char32_t ch) {
    for (const auto& letter : kBestFitLetters)
        if (letter.from == ch) return QChar(letter.to);
    return QChar(u'?');
}

QValidator::State Cp1252LineValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = 0;
    const std::u16string_view units = Utf16Of(input);
    const auto size = static_cast<qsizetype>(units.size());
    for (qsizetype i = 0; i < size;) {
        const Utf16Char at = Utf16CharAt(units, static_cast<std::size_t>(i));
        qsizetype end = i + static_cast<qsizetype>(at.size);
        qsizetype written = 1;
        if (IsLineBreak(at.code)) {
            // CR LF counts as one break and yields one blank, not two.
            if (at.code == U'\r' && end < size && units[static_cast<std::size_t>(end)] == u'\n')
                ++end;
            kept.append(u' ');
        } else {
            while (end < size) {
                const Utf16Char mark = Utf16CharAt(units, static_cast<std::size_t>(end));
                if (!QChar::isMark(mark.code)) break;
                end += static_cast<qsizetype>(mark.size);
            }
            const QStringView cluster = QStringView(input).mid(i, end - i);
            if (end - i == 1 && UnicodeToCp1252(at.code)) {
                kept.append(cluster);
            } else {
                const QString fitted = Fit(cluster.toString());
                kept.append(fitted);
                // written is how many units replace the cluster, and the cursor moves by that
                // count instead of the cluster's length.
                written = fitted.size();
            }
        }
        // Only clusters starting before the old cursor count. For "e", U+0301, "x" with pos 2, the
        // first cluster becomes "é" (1 unit) and "x" starts at 2, so pos becomes 1.
        if (i < pos) newPos += static_cast<int>(written);
        i = end;
    }
    input = kept;
    pos = newPos;
    // The result is always Acceptable: the input is rewritten into a form that fits, never
    // refused.
    return Acceptable;
}

}  // namespace kilovue
