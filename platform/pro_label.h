#pragma once
// A caption (plain text, never markup) in the window's font and colours,
// left and vertically centred in its box. Accessible name = the caption.

#include <QLabel>

class TProLabel : public QLabel {
    Q_OBJECT

public:
    explicit TProLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
};
