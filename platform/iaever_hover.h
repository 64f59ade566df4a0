#pragma once
// The pointer check behind TIAeverButton's MouseEnter and MouseExit. Each
// time the GUI thread's event loop is about to block, it asks which widget
// lies under the pointer (widget masks respected) and tells every live
// button whether it is that widget. It costs nothing while the loop sleeps:
// no timer, no polling. Between two checks it only looks out for what can
// change the answer (pointer input, widgets or windows shown, hidden, moved,
// resized or restacked) and asks again only after such a change.

#include <QObject>
#include <QPointer>
#include <vector>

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

    std::vector<TIAeverButton*> buttons_;
    bool checking_ = false;
    bool changed_ = true;  // since the last check
};

}  // namespace kilovue
