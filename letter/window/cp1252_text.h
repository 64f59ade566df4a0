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

// Keeps an edit box to what one line of a Windows-1252 file can hold: any
// character the code page cannot represent and any line break (CR, LF) is
// removed as it is typed or pasted; the rest of a paste is kept.
class Cp1252LineValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace kilovue
