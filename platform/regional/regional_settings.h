#pragma once
// The user's regional settings, of which only the decimal symbol is used.

namespace kilovue {

// The decimal symbol of the numeric locale of the environment (LC_ALL,
// LC_NUMERIC, LANG, as Qt's system locale reports it), as one Windows-1252
// byte; "." when it cannot be read or is not a single 8-bit character.
char ReadRegionalDecimalSeparator();

}  // namespace kilovue
