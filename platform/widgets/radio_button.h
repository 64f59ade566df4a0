#pragma once
// The class library's radio button: Qt's, with its caption where the
// designed windows draw it. The caption's text cell is centred in the
// button's height, as a TLabel with Qt::AlignVCenter has it (platform/
// fonts/text_cell.h), so its baseline lies (height - cell) / 2 + the cell's
// ascent below the top; Qt's style would centre the font file's
// typographic height instead, a pixel higher. The indicator, the focus
// frame and the caption's left edge stay the style's. The caption is plain
// text.

#include <QRadioButton>

class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(const QString& text, QWidget* parent = nullptr);

    // The baseline's distance from the button's top.
    int Baseline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
