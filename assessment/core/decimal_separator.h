#pragma once
// The process decimal separator: one 8-bit (Windows-1252) character used by
// every conversion between numbers and text. It holds the regional symbol
// until the main window forces "." and the saved one again after "Quitter".
// Only the user-interface thread touches it.

#include <string>

namespace kilovue {

char ProcessDecimalSeparator();
void SetProcessDecimalSeparator(char separator);

// The separator as it appears in UTF-8 text (one byte for ASCII, two for
// the upper half of the code page).
const std::string& ProcessDecimalSeparatorUtf8();

// The separator that was in force when the main window was created; the
// character 0 until then.
char SavedDecimalSeparator();
void SetSavedDecimalSeparator(char separator);

}  // namespace kilovue
