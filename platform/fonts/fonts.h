#pragma once
// The three typefaces the windows are designed with, mapped to fonts this
// system has (see fonts.cpp for the choice). Sizes are character heights
// in logical pixels without internal leading, i.e. the em size given to
// QFont::setPixelSize.

#include <QFont>

namespace kilovue {

// Loads the font files the mapping needs into the application's font
// database. Call once after the QApplication exists; calling again does
// nothing. A missing file is skipped: the mapping then falls back.
void RegisterFonts();

// Adds the font file at path to the application's font database. Only a
// regular file of at most kMaxFontFileSize bytes is read, opened without
// waiting, so a named pipe or a device in its place can neither hold the
// start nor feed it without end. False when the file was not added.
inline constexpr long long kMaxFontFileSize = 64LL << 20;
bool RegisterFontFile(const QString& path);

QFont MsSansSerif(int pixelHeight, bool bold = false);
QFont Tahoma(int pixelHeight, bool bold = false);
QFont TimesNewRoman(int pixelHeight, bool bold = false);

// Bold as the designed windows get it from a face without a bold file:
// the regular outline drawn twice, one logical pixel apart (so as many
// device pixels as the screen's scale), every advance one logical pixel
// wider. BoldDrawn is the font such text is laid out and drawn with: for a
// bold font, the same font regular with one pixel of letter spacing; the
// font itself otherwise. BoldStrikeOffset is how far right the second
// drawing lies, in logical pixels: 1 for a bold font, 0 otherwise.
QFont BoldDrawn(const QFont& font);
int BoldStrikeOffset(const QFont& font);

// The printer's text font: the "MS Sans Serif" substitute at 8 points,
// scalable to the printer's resolution, drawn unshaped (no ligatures, no
// kerning).
QFont PrintingFont();

}  // namespace kilovue
