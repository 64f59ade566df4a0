#pragma once
// The character cell of a font as the designed windows and the printer
// measure it: the font's Windows ascent plus descent (the OS/2 table's
// usWinAscent and usWinDescent) scaled to the font's em size, each rounded
// to whole device pixels. Text is drawn with the cell's top at the top of
// its box, so its baseline lies one cell ascent below. Qt itself uses the
// file's typographic metrics, which put every caption a little higher.

#include <QFont>

class QPaintDevice;

namespace kilovue {

struct TextCell {
    int ascent = 0;   // from the cell's top to the baseline
    int descent = 0;  // from the baseline to the cell's bottom
    int Height() const { return ascent + descent; }
};

// The cell of font as drawn on device (the screen when null), in the
// device's pixels. A font without an OS/2 table falls back to Qt's ascent
// and descent for it.
TextCell CellOf(const QFont& font, const QPaintDevice* device = nullptr);

}  // namespace kilovue
