#pragma once
// A notice for assistive technology: a widget that paints nothing, takes
// no focus and lets the mouse through, whose accessible role is
// Notification. Announce sets its accessible name to the text and shows it
// afresh, which a screen reader speaks at once, the same text as often as
// it is announced. It has no look of its own: nothing on screen changes.

#include <QString>
#include <QWidget>

class TAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget* parent = nullptr);

    void Announce(const QString& text);
    QString Text() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent*) override {}
};
