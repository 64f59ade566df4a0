/*
 * Keeps one watcher, owned by the application object and connected to the GUI thread's event
 * dispatcher, which checks the pointer each time that loop is about to block. Watch and Forget
 * keep its list of buttons, and a check tells each live button whether it is the widget under the
 * pointer and visible.
 */
#include "platform/iaever_hover.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "platform/iaever_button.h"

namespace kilovue {

HoverWatcher::HoverWatcher() : QObject(QCoreApplication::instance()) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HoverWatcher::Check);
}

HoverWatcher* HoverWatcher::Instance(bool create) {
    static QPointer<HoverWatcher> instance;
    // The QPointer turns null once the application has deleted the watcher; a new one is made only
    // when asked and while an application object exists.
    if (!instance && create && QCoreApplication::instance()) instance = new HoverWatcher;
    return instance.data();
}

void HoverWatcher::Watch(TIAeverButton* button) {
    if (HoverWatcher* watcher = Instance(true)) watcher->buttons_.push_back(button);
}

// Never creates the watcher: without one, no button is registered.
void HoverWatcher::Forget(TIAeverButton* button) {
    if (HoverWatcher* watcher = Instance(false)) std::erase(watcher->buttons_, button);
}

void HoverWatcher::CheckNow() {
    if (HoverWatcher* watcher = Instance(false)) watcher->Check();
}

void HoverWatcher::Check() {
    // A handler may open a dialog, whose event loop blocks in turn.
    if (checking_ || buttons_.empty()) return;
    checking_ = true;
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    // Handlers may delete buttons or create new ones.
    std::vector<QPointer<TIAeverButton>> buttons(buttons_.begin(), buttons_.end());
    for (const QPointer<TIAeverButton>& button : buttons)
        if (button) button->SetHovered(button.data() == under && button->isVisible());
    checking_ = false;
}

}  // namespace kilovue
