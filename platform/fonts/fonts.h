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

// Reads the whole font file at path under the rules RegisterFontFile
// states, without adding it anywhere. Empty when it may not be read.
QByteArray ReadFontFile(const QString& path);

// Where the fonts' files are: the folder of fonts-wine.
QString WineFontFolder();

// The typeface a font of MsSansSerif, Tahoma or TimesNewRoman stands for,
// whatever file draws it. Bold text takes its widths from it
// (platform/fonts/bold_text.h).
enum class DesignedFace { kMsSansSerif, kTahoma, kTimesNewRoman, kOther };
DesignedFace DesignedFaceOf(const QFont& font);

// The printer's text font: the "MS Sans Serif" substitute at 8 points,
// scalable to the printer's resolution, drawn unshaped (no ligatures, no
// kerning).
QFont PrintingFont();

}  // namespace kilovue
