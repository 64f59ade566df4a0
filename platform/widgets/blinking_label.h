#pragma once
// A label that can blink. While ClignoteEnabled is on, a timer of the label
// inverts its own visibility every ClignoteRate milliseconds, the first time
// one period after blinking was switched on. Switching blinking off stops
// the timer and shows the label (setVisible(true)), even when it was not
// blinking. Visible and Enabled behave as for any label: a disabled label
// is drawn greyed. Visibility here is the label's own flag (isHidden()),
// whatever its parent's state. The text stands in its cell as any
// TLabel's.

#include <QColor>
#include <QTimer>

#include "platform/widgets/label.h"

class TClignoteLabel : public TLabel {
    Q_OBJECT

public:
    explicit TClignoteLabel(QWidget* parent = nullptr);

    bool ClignoteEnabled() const { return clignoteEnabled_; }
    // On: starts the period if blinking was off (no restart when already
    // on). Off: stops the timer and shows the label.
    void SetClignoteEnabled(bool on);

    // The blink period in milliseconds, 800 by default.
    int ClignoteRate() const { return rate_; }
    // A period below 1 ms is taken as 1 ms. While blinking, the new period
    // starts now.
    void SetClignoteRate(int milliseconds);

    // The label is opaque in this colour (palette role Window).
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);

private:
    void Flip();

    QTimer timer_;
    int rate_ = 800;
    bool clignoteEnabled_ = false;
};
