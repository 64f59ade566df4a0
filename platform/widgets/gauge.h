#pragma once
// A horizontal bar gauge from 0 to 100 with a 1-pixel black frame, a white
// inside and no text. The bar is filled in ForeColor from the inner left
// edge over the full inner height; its right edge lies
// Trunc((width() - 1) * Progress / 100) pixels from the gauge's left edge,
// so 100 fills the inside exactly. Painting is in logical pixels.
//
// Accessibility: the gauge is read as a label, by its accessible name and
// description, and offers no value: its position is a drawing scale that
// says nothing of what it stands for, so the window names it with what it
// shows.

#include <QColor>
#include <QWidget>

class TGauge : public QWidget {
    Q_OBJECT

public:
    explicit TGauge(QWidget* parent = nullptr);

    qint64 MinValue() const { return 0; }
    qint64 MaxValue() const { return 100; }

    qint64 Progress() const { return progress_; }
    // Limits the value to MinValue()..MaxValue(); repaints only when the
    // filled percentage changes.
    void SetProgress(qint64 value);

    // The whole filled percentage, 0..100.
    int PercentDone() const;

    QColor ForeColor() const { return foreColor_; }
    // Repaints only when the colour changes.
    void SetForeColor(const QColor& color);

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);

    QSize sizeHint() const override { return {481, 33}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 progress_ = 0;
    QColor foreColor_;
    QColor backColor_;
};
