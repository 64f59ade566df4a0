/*
 * Reads the system locale's decimal symbol as one Windows-1252 byte, falling back to '.'.
 */
#include "platform/regional/regional_settings.h"

#include <QLocale>

#include "base/codepage.h"

namespace kilovue {

char ReadRegionalDecimalSeparator() {
    const QString symbol = QLocale::system().decimalPoint();
    // An empty symbol, or one longer than one UTF-16 unit, cannot be a single byte.
    if (symbol.size() != 1) return '.';
    const auto byte = UnicodeToCp1252(symbol.at(0).unicode());
    if (!byte || *byte == 0) return '.';
    return static_cast<char>(*byte);
}

}  // namespace kilovue
