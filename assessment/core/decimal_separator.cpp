/*
 * Keeps the process separator as a byte and as UTF-8 text, which one setter updates together, plus
 * a separately saved separator.
 */
#include "assessment/core/decimal_separator.h"

#include "base/codepage.h"

namespace kilovue {
namespace {
char g_separator = '.';
std::string g_separatorUtf8 = ".";
char g_saved = '\0';
}  // namespace

char ProcessDecimalSeparator() { return g_separator; }
void SetProcessDecimalSeparator(char separator) {
    g_separator = separator;
    // Rebuilt on each set, so the UTF-8 form never lags behind the byte.
    g_separatorUtf8 = Cp1252ToUtf8(std::string_view(&g_separator, 1));
}

const std::string& ProcessDecimalSeparatorUtf8() { return g_separatorUtf8; }

char SavedDecimalSeparator() { return g_saved; }
void SetSavedDecimalSeparator(char separator) { g_saved = separator; }

}  // namespace kilovue
