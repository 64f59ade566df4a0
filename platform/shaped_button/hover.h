#pragma once
// The pointer check behind TIAeverButton's MouseEnter and MouseExit. The
// pointer is known only from the program's own input events: the window it
// last entered or moved over, and where in that window (logical pixels).
// Leaving that window (for another window, a window that covers it, or the
// desktop) leaves the pointer nowhere, so every button is left. The window
// system is never asked where the pointer is: outside the program's windows
// Wayland does not answer, and XWayland answers with a stale place.
//
// Each time the GUI thread's event loop is about to block after a change
// that can put another widget under the pointer (the pointer's events,
// widgets or windows shown, hidden, moved, resized or restacked, a button's
// shape turned), the widget under the pointer is found within its window
// (masks respected, and a button's own device-precision hit test) and
// every live button is told whether it is that widget. It costs nothing while the loop sleeps: no
// timer, no polling.
//
// A check that moved a button into or out of hover makes the next one wait
// for 40 ms (the pace of a turning button's steps): a hover handler that
// moves its button off a still pointer then goes back and forth at that
// pace, each position drawn, instead of as fast as the loop can run.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <vector>

class QWidget;
class QWindow;
class TIAeverButton;

namespace kilovue {

class HoverWatcher final : public QObject {
public:
    // Buttons register on construction and unregister on destruction.
    static void Watch(TIAeverButton* button);
    static void Forget(TIAeverButton* button);

    // One check now, unless one in the last 40 ms moved a button into or
    // out of hover; the event loop runs it on its own.
    static void CheckNow();
    // A watched button changed its shape without moving or resizing.
    static void Changed();

    // The milliseconds a check that changed a button's hover holds back the
    // next one.
    static constexpr int kPaceMs = 40;

private:
    HoverWatcher();
    static HoverWatcher* Instance(bool create);
    void Check();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PointerAt(QWindow* window, QPointF position);
    // The top-level widget shown in window_, if any.
    QWidget* PointerWidgetWindow() const;

    std::vector<TIAeverButton*> buttons_;
    bool checking_ = false;
    bool changed_ = true;  // since the last check
    // The window the pointer is in and its place there, as the window's
    // own events last told; no window while the pointer is outside all of
    // the program's windows (or not known to be in one).
    QPointer<QWindow> window_;
    QPointF pointer_;
    QTimer pace_;
};

}  // namespace kilovue
