#pragma once
// The pointer check behind TIAeverButton's MouseEnter and MouseExit. Each
// time the GUI thread's event loop is about to block, it asks which widget
// lies under the pointer (widget masks respected) and tells every live
// button whether it is that widget. It costs nothing while the loop sleeps:
// no timer, no polling. Between two checks it only looks out for what can
// change the answer (pointer input, widgets or windows shown, hidden, moved,
// resized or restacked) and asks again only after such a change. When the
// only changes are buttons inside a window moving, resizing or turning, the
// pointer and the window under it are as last asked: the widget under the
// pointer is found again within that window, without asking the window
// system.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <vector>

class QWidget;
class TIAeverButton;

namespace kilovue {

class HoverWatcher final : public QObject {
public:
    // Buttons register on construction and unregister on destruction.
    static void Watch(TIAeverButton* button);
    static void Forget(TIAeverButton* button);

    // One check now; the event loop runs it on its own.
    static void CheckNow();
    // A watched button changed its shape without moving or resizing.
    static void Changed();

private:
    HoverWatcher();
    static HoverWatcher* Instance(bool create);
    void Check();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A watched button that is not a window of its own.
    bool IsInnerButton(const QObject* object) const;

    std::vector<TIAeverButton*> buttons_;
    bool checking_ = false;
    bool changed_ = true;  // since the last check
    // The pointer and the window under it, as last asked; cleared by any
    // change apart from a button's own.
    bool pointerKnown_ = false;
    QPoint pointer_;
    QPointer<QWidget> window_;
};

}  // namespace kilovue
