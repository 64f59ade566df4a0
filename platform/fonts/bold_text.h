#pragma once
// Bold as the designed windows get it from a face without a bold file: the
// regular outline drawn twice, BoldStrikeOffset logical pixels apart (so as
// many device pixels as the screen's scale), each character at a pen
// position of its own. The advances are those of the face the font stands
// for (DesignedFaceOf), so a caption keeps the width it was designed with:
// - "MS Sans Serif" is a bitmap face without bold: its bold advance is its
//   regular advance plus one pixel, and the text reaches one pixel further,
//   where the second strike ends. The regular advances are read from
//   fonts-wine's MS Sans Serif, the same bitmap face, at the strike whose
//   height is the font's cell (13 pixels for 11-pixel characters, 16 for
//   13, 20 for 16). That face is never drawn and never enters the font
//   database.
// - "Tahoma" has a bold file of its own: the advances are those of
//   fonts-wine's tahomabd.ttf at the font's size, its design widths summed
//   and each pen position rounded to the pixel. Its strokes are too light
//   to draw, so the regular outline twice gives the weight.
// - Any other face, a size without a strike, a character the file lacks or
//   a missing file: the regular advance of the drawn font plus one pixel.
// A regular font is drawn by Qt as it is: BoldDrawn returns it unchanged,
// BoldStrikeOffset is 0 and BoldPenPositions empty. All of this runs on the
// thread of the user interface only.

#include <QFont>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

namespace kilovue {

// The font the outline is drawn with: a bold font made regular; any other
// font itself.
QFont BoldDrawn(const QFont& font);
// How far right the second strike lies, in logical pixels: 1 for a bold
// font, 0 otherwise.
int BoldStrikeOffset(const QFont& font);

// Where each character of text starts, in whole logical pixels from the
// text's start, for a bold font: one entry for each code point of text,
// then one for the end of the last advance. Empty for a regular font.
std::vector<int> BoldPenPositions(const QFont& font, const QString& text);

// How wide text drawn bold with font is, in logical pixels: the end of its
// last advance plus the strike offset (0 for no text).
int BoldTextWidth(const QFont& font, const QString& text);

// Draws text with a bold font, in the painter's pen, the baseline starting
// at origin (logical pixels). The painter's font is left as BoldDrawn(font).
void DrawBoldText(QPainter& painter, QPointF origin, const QFont& font, const QString& text);

}  // namespace kilovue
