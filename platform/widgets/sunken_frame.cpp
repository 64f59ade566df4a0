#include "platform/widgets/sunken_frame.h"

#include <QPainter>

#include "platform/widgets/colors.h"

TProBorder::TProBorder(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TProBorder::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) return;
    QPainter painter(this);
    // As in the classic sunken edge, the top-right and bottom-left corner
    // pixels belong to the highlight.
    painter.fillRect(0, h - 1, w, 1, kilovue::clBtnHighlight);
    painter.fillRect(w - 1, 0, 1, h, kilovue::clBtnHighlight);
    painter.fillRect(0, 0, w - 1, 1, kilovue::clBtnShadow);
    painter.fillRect(0, 0, 1, h - 1, kilovue::clBtnShadow);
}
