/*
 * Draws the bar gauge and registers an accessibility factory that presents every TGauge as static
 * text. SetProgress clamps the value and repaints only when the whole percentage moves. paintEvent
 * fills the widget black, paints the inside in the back colour, then draws the bar up to an edge
 * scaled from PercentDone.
 */
#include "platform/widgets/gauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

#include "platform/widgets/colors.h"

namespace {

QAccessibleInterface* GaugeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TGauge") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

}  // namespace

TGauge::TGauge(QWidget* parent)
    : QWidget(parent), foreColor_(kilovue::clBlack), backColor_(kilovue::clWhite) {
    // The static initialiser runs once per process, so the factory is installed at the first gauge
    // built and never again.
    static const bool installed = (QAccessible::installFactory(GaugeFactory), true);
    (void)installed;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TGauge::PercentDone() const {
    const qint64 span = MaxValue() - MinValue();
    return span <= 0 ? 0 : static_cast<int>((progress_ - MinValue()) * 100 / span);
}

void TGauge::SetProgress(qint64 value) {
    value = std::clamp(value, MinValue(), MaxValue());
    if (value == progress_) return;
    const int before = PercentDone();
    progress_ = value;
    if (PercentDone() != before) update();
}

void TGauge::SetForeColor(const QColor& color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    update();
}

void TGauge::SetBackColor(const QColor& color) {
    if (color == backColor_) return;
    backColor_ = color;
    update();
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), kilovue::clBlack);
    // With no room for an inside, only the black fill is drawn.
    if (w <= 2 || h <= 2) return;
    painter.fillRect(1, 1, w - 2, h - 2, backColor_);
    // The fill's right edge, counted from the gauge's left edge.
    const int edge = static_cast<int>(static_cast<qint64>(w - 1) * PercentDone() / 100);
    // With w = 201 at 37 percent, edge is 200 * 37 / 100 = 74, so the bar covers x 1..73; at 100
    // it reaches w - 2, and an edge of 0 or 1 draws no bar.
    if (edge > 1) painter.fillRect(1, 1, edge - 1, h - 2, foreColor_);
}
