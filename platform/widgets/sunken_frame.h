#pragma once
// A decorative 1-pixel sunken frame: left and top edges in clBtnShadow,
// right and bottom in clBtnHighlight. The inside is not painted and the
// frame is transparent for the mouse: it has no behaviour.

#include <QWidget>

class TProBorder : public QWidget {
    Q_OBJECT

public:
    explicit TProBorder(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
