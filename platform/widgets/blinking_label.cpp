/*
 * A precise timer flips lit_ each period. SetLit switches the background fill with the phase, and
 * paintEvent draws only when lit, so the dark phase paints nothing while the widget stays visible.
 * litFill_ carries the lit phase's fill across a dark phase.
 */
#include "platform/widgets/blinking_label.h"

#include <algorithm>

TClignoteLabel::TClignoteLabel(QWidget* parent) : TLabel(parent) {
    // A coarse timer may fire up to 5 % early; the period is the rate.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(rate_);
    connect(&timer_, &QTimer::timeout, this, &TClignoteLabel::Flip);
}

void TClignoteLabel::SetClignoteEnabled(bool on) {
    if (on) {
        // Starting only when off keeps the running phase, so a second enable does not reset it.
        if (!clignoteEnabled_) timer_.start(rate_);
        clignoteEnabled_ = true;
        return;
    }
    clignoteEnabled_ = false;
    timer_.stop();
    SetLit(true);
    setVisible(true);
}

void TClignoteLabel::SetClignoteRate(int milliseconds) {
    rate_ = std::max(milliseconds, 1);
    // start restarts the period from now; setInterval alone leaves an idle timer idle.
    if (timer_.isActive())
        timer_.start(rate_);
    else
        timer_.setInterval(rate_);
}

QColor TClignoteLabel::BackgroundColor() const { return palette().color(QPalette::Window); }

void TClignoteLabel::SetBackgroundColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    if (lit_)
        setAutoFillBackground(true);
    else
        litFill_ = true;
}

void TClignoteLabel::Flip() { SetLit(!lit_); }

void TClignoteLabel::SetLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    if (lit) {
        setAutoFillBackground(litFill_);
    } else {
        litFill_ = autoFillBackground();
        setAutoFillBackground(false);
    }
    update();
    Q_EMIT Flipped();
}

void TClignoteLabel::paintEvent(QPaintEvent* event) {
    if (lit_) TLabel::paintEvent(event);
}
