/*
 * Paints a plain-text label placed by its font's text cell. Baseline sets the cell's top from the
 * vertical alignment and adds the cell ascent. paintEvent picks x from the horizontal alignment,
 * using the advance that TextWidth measures for bold text, and draws at that baseline. Bold text
 * goes through DrawBoldText.
 */
#include "platform/widgets/label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "platform/fonts/bold_text.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

kilovue::TextCell TLabel::Cell() const { return kilovue::CellOf(font()); }

int TLabel::Baseline() const {
    const kilovue::TextCell cell = Cell();
    const QRect box = contentsRect();
    int top = box.top();
    // box.bottom() is the last row inside the box, so adding one gives the edge where the cell
    // ends: a 30-pixel box at top 0 with a 13-pixel cell starts the cell at 17.
    if (alignment() & Qt::AlignBottom)
        top = box.bottom() + 1 - cell.Height();
    else if (alignment() & Qt::AlignVCenter)
        top = box.top() + (box.height() - cell.Height()) / 2;
    return top + cell.ascent;
}

// The width the text covers: a bold font's own, else Qt's advance.
int TLabel::TextWidth() const {
    if (font().bold()) return kilovue::BoldTextWidth(font(), text());
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
}

QSize TLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {TextWidth() + margins.left() + margins.right(),
            Cell().Height() + margins.top() + margins.bottom()};
}

QSize TLabel::minimumSizeHint() const { return sizeHint(); }

void TLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    QPainter painter(this);
    const QRect box = contentsRect();
    const bool bold = font().bold();
    // Non-bold text keeps its fractional advance, so centring and right alignment are not shifted
    // by the ceil in TextWidth.
    const qreal advance = bold ? TextWidth() : QFontMetricsF(font()).horizontalAdvance(text());
    qreal x = box.left();
    if (alignment() & Qt::AlignRight)
        x = box.right() + 1 - advance;
    else if (alignment() & Qt::AlignHCenter)
        x = box.left() + (box.width() - advance) / 2;
    const QPalette::ColorGroup group =
        isEnabled() ? (isActiveWindow() ? QPalette::Active : QPalette::Inactive)
                    : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    // Rounding x starts the text on a whole logical pixel.
    const QPointF origin(std::round(x), Baseline());
    if (bold) {
        kilovue::DrawBoldText(painter, origin, font(), text());
    } else {
        painter.setFont(font());
        painter.drawText(origin, text());
    }
}
