#pragma once
// The class library's label: one line of plain text (never markup) drawn
// where the designed windows draw it. The text cell (platform/fonts/text_cell.h)
// decides the vertical place: with Qt::AlignTop the cell's top is the
// label's top, so the baseline lies one cell ascent below it; AlignVCenter
// and AlignBottom centre the cell or put it at the bottom. Qt's own label
// would place the text by the font file's typographic metrics instead,
// a few pixels higher. The size hint is the text's advance by the cell's
// height: a label at least that large never cuts its caption. A bold font
// is drawn as platform/fonts/bold_text.h describes (the regular outline
// twice, one pixel apart, at the designed face's bold widths), whatever Qt
// would make of it. A disabled label draws its text in the palette's disabled colour.

#include <QLabel>

#include "platform/fonts/text_cell.h"

class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    // The cell of the label's font, as the text is drawn with it.
    kilovue::TextCell Cell() const;
    // The baseline's distance from the label's top.
    int Baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The width the caption's text covers, in logical pixels.
    int TextWidth() const;

    void paintEvent(QPaintEvent* event) override;
};
