#pragma once
// The caption of a control that paints its caption itself, as assistive
// technology sees it: a label over the caption's area that paints nothing
// and lets the mouse through, so the screen stays exactly as the control
// draws it. Its text is the caption as shown, its accessible name what a
// screen reader says for it (which may tell apart two fields of the same
// caption), and it labels its buddy, so the buddy is named by it.

#include <QLabel>

class TAccessibleCaption : public QLabel {
    Q_OBJECT

public:
    TAccessibleCaption(const QString& shown, const QString& spoken, QWidget* buddy,
                       QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override {}
};
