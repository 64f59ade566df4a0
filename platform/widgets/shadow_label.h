#pragma once
// A caption (plain text, never markup) in the window's font and colours,
// left in its box with its text cell centred vertically (a 16-pixel box
// and a 16-pixel cell: the cell's top at the box's top). Accessible name =
// the caption.

#include "platform/widgets/label.h"

class TProLabel : public TLabel {
    Q_OBJECT

public:
    explicit TProLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
};
