/*
 * Lets the style draw the whole radio button with its caption's colour made transparent, then
 * draws the caption itself, in the palette colour for the button's state, at the baseline that
 * Baseline() works out from the font's text cell, so the caption lands where the designed windows
 * put it.
 */
#include "platform/widgets/radio_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/fonts/text_cell.h"

TRadioButton::TRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

int TRadioButton::Baseline() const {
    const kilovue::TextCell cell = kilovue::CellOf(font());
    // Integer halving truncates: a 20-pixel button with a 16-pixel cell and ascent 13 gives (20 -
    // 16) / 2 + 13 = 15, and a 21-pixel button gives the same.
    return (height() - cell.Height()) / 2 + cell.ascent;
}

void TRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws everything but the caption's ink: the text goes in a
    // transparent pen, so the focus frame still follows its rectangle.
    const QPalette colours = option.palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        option.palette.setColor(group, QPalette::WindowText, Qt::transparent);
    painter.drawControl(QStyle::CE_RadioButton, option);
    if (text().isEmpty()) return;
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    // A disabled button takes the disabled colours whether or not its window is active.
    const QPalette::ColorGroup group =
        isEnabled() ? (isActiveWindow() ? QPalette::Active : QPalette::Inactive)
                    : QPalette::Disabled;
    painter.setPen(colours.color(group, QPalette::WindowText));
    painter.setFont(font());
    // The point's y is the baseline, not the top of the text.
    painter.drawText(QPointF(contents.left(), Baseline()), text());
}
