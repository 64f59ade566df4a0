#pragma once
// Windows-1252 bytes of the letter's core and the QStrings of its window.

#include <QString>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace kilovue {

// Every byte to its character; all 256 bytes round-trip.
QString FromCp1252(std::string_view bytes);

// The bytes of text; a character that has no byte makes the whole text
// give nothing, or stands as "?", as unmappable says.
std::optional<std::string> ToCp1252(const QString& text, Unmappable unmappable);

// The character the line validator puts for a character the code page cannot
// hold when it stands without marks: its best-fit letter, or "?".
QChar BestFitCp1252(char32_t ch);

// Keeps an edit box to what one line of a Windows-1252 file can hold, as
// it is typed or pasted: a line break (CR LF, CR, LF, U+0085, U+2028,
// U+2029) becomes one blank; a letter the code page cannot hold becomes its
// best-fit letter (the letter without its marks, "Ł" as "L", "ễ" as "e"),
// and any other character, one "?". A character never disappears: a letter
// with its combining marks is one character, composed where the code page
// holds the composition ("e" with U+0301 is "é").
class Cp1252LineValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace kilovue
