#pragma once
// A label that can blink. While ClignoteEnabled is on, a timer of the label
// turns its drawing off and on every ClignoteRate milliseconds, the first
// time one period after blinking was switched on: in the dark phase the
// label paints nothing at all (not even its background), so what lies
// under it shows, exactly as if it were hidden. The blink never changes
// the label's visibility, so assistive technology sees one steady label
// for as long as it is shown. Switching blinking off stops the timer,
// lights the label and shows it (setVisible(true)), even when it was not
// blinking. Visible and Enabled behave as for any label: a disabled label
// is drawn greyed. The text stands in its cell as any TLabel's.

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

    // Whether the blink's phase draws the label: true except in the dark
    // phases of a blink.
    bool Lit() const { return lit_; }

    // The label is opaque in this colour (palette role Window), in its lit
    // phases.
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);

Q_SIGNALS:
    // The blink's phase changed (Lit() tells which).
    void Flipped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Flip();
    void SetLit(bool lit);

    QTimer timer_;
    int rate_ = 800;
    bool clignoteEnabled_ = false;
    bool lit_ = true;
    // The background fill of the lit phase, kept while a dark phase turns
    // it off.
    bool litFill_ = false;
};
