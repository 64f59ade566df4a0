#pragma once
// Outlines and drawing of the shaped buttons, apart from the widget.

#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QTransform>

class QPainter;

namespace kilovue {

// The outline of an unturned button in a width x height box with its
// top-left corner at (0, 0), as a closed simple polygon (first point not
// repeated). kind is TIAeverButton::ButtonKind:
// 0 arrow: a shaft across the left half, a third of the height thick and
//   centred, and a head filling the right half, tip at the right edge's
//   middle;
// 1 plus sign: arms a third of the box thick, ends blunted by 45-degree
//   cuts of a ninth to a flat tip a ninth wide, inner corners cut by a
//   45-degree diagonal of a ninth;
// 2 diagonal cross: arms running into the corners, each ending in a corner
//   square two ninths on a side, and between two arms a notch from the
//   middle of each side, two ninths deep with a flat bottom a ninth wide;
// 3 cut rectangle: the top-left and bottom-right corners cut off at 45
//   degrees, a quarter of the shorter side along each edge.
QPolygonF ButtonOutline(int kind, double width, double height);

// The polygon with every edge moved `distance` outwards (negative:
// inwards), corners joined by extending the moved edges. The polygon is
// simple and its edges not shorter than the distance.
QPolygonF OffsetPolygon(const QPolygonF& polygon, double distance);

// The pixels whose centres lie inside the polygon (non-zero winding), a
// centre on a right or bottom edge counting as inside and one on a left or
// top edge not: the polygon's pixels on a grid of its own units, without
// rounding its corners to the grid first. Qt rounds a rectangle it scales
// to device pixels by the same rule (qRound of each edge), so a widget's
// box and the pixels it may paint meet this region's edges exactly.
QRegion PixelCentreRegion(const QPolygonF& polygon);

struct ButtonLook {
    QPolygonF outline;  // in the unturned box
    double width = 0;   // the unturned box
    double height = 0;
    QTransform shape;             // unturned box -> widget
    QTransform gradientFrame;     // unturned box -> widget, for the gradient axis
    QColor color, color1;         // gradient from color to color1
    int gradientAngle = 450;      // tenths of a degree, counter-clockwise
    int depth = 2;                // rim width, logical pixels
    bool border = false;          // a dark line round the rim
    bool captionPressed = false;  // engraved caption, else raised
    bool transparent = false;
    bool enabled = true;
    bool down = false;  // being pressed
    bool focused = false;
    QString caption;
    QFont font;
    QColor text, disabledText;
    // Logical pixels a device pixel spans. At 1 the edge is antialiased half
    // a pixel inside the outline, within the widget's mask; else on the
    // outline itself, the button's device pixels being those whose centres
    // it holds.
    double devicePixel = 1;
};

// The parts of a button, bottom to top. The face and the marks (border
// line, focus line, caption) turn with the shape; the rim is lit from a
// light that stays put on screen.
// kButtonRimGrown: the rim with each quad filled once, grown by half the
// seam pen with bevelled corners, instead of filled and then outlined: the
// same area, about half the work, antialiased edges rounded differently.
enum ButtonPart {
    kButtonFace = 1,
    kButtonRim = 2,
    kButtonMarks = 4,
    kButtonAll = 7,
    kButtonRimGrown = 8,
};

// Paints the parts of the button named in `parts`.
void PaintButton(QPainter& painter, const ButtonLook& look, int parts = kButtonAll);

}  // namespace kilovue
