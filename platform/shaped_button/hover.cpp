#include "platform/shaped_button/hover.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "platform/shaped_button/shaped_button.h"

namespace kilovue {

HoverWatcher::HoverWatcher() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HoverWatcher::Check);
}

HoverWatcher* HoverWatcher::Instance(bool create) {
    static QPointer<HoverWatcher> instance;
    if (!instance && create && QCoreApplication::instance()) instance = new HoverWatcher;
    return instance.data();
}

void HoverWatcher::Watch(TIAeverButton* button) {
    if (HoverWatcher* watcher = Instance(true)) {
        watcher->buttons_.push_back(button);
        watcher->changed_ = true;
        watcher->pointerKnown_ = false;
    }
}

void HoverWatcher::Forget(TIAeverButton* button) {
    if (HoverWatcher* watcher = Instance(false)) std::erase(watcher->buttons_, button);
}

void HoverWatcher::CheckNow() {
    if (HoverWatcher* watcher = Instance(false)) {
        watcher->changed_ = true;
        watcher->pointerKnown_ = false;
        watcher->Check();
    }
}

bool HoverWatcher::eventFilter(QObject* watched, QEvent* event) {
    // What can put another widget under the pointer: the pointer moving or
    // crossing a window edge, and widgets or windows appearing, going,
    // moving, resizing or changing their stacking. Other objects (timers
    // coming and going) change nothing.
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            changed_ = true;
            // A button moving within its window leaves the pointer and
            // the window under it as they were.
            if (!IsInnerButton(watched)) pointerKnown_ = false;
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::TabletMove:
        case QEvent::TouchUpdate:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Expose:
        case QEvent::ScreenChangeInternal:
            changed_ = true;
            pointerKnown_ = false;
            break;
        default:
            break;
    }
    return false;
}

void HoverWatcher::Changed() {
    if (HoverWatcher* watcher = Instance(false)) watcher->changed_ = true;
}

bool HoverWatcher::IsInnerButton(const QObject* object) const {
    const auto it = std::find(buttons_.begin(), buttons_.end(), object);
    return it != buttons_.end() && !(*it)->isWindow();
}

void HoverWatcher::Check() {
    // A handler may open a dialog, whose event loop blocks in turn.
    if (checking_ || buttons_.empty()) return;
    // The loop often blocks several times between two changes; asking the
    // window system where the pointer is once after each change is enough,
    // and not at all after a change of buttons only.
    if (!changed_) return;
    changed_ = false;
    checking_ = true;
    if (!pointerKnown_ || !window_ || !window_->isVisible()) {
        pointer_ = QCursor::pos();
        window_ = QApplication::topLevelAt(pointer_);
        pointerKnown_ = true;
    }
    // As QApplication::widgetAt: the child under the point, masks
    // respected, else the window itself.
    const QWidget* under = nullptr;
    if (window_ && window_->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        under = QApplication::widgetAt(pointer_);
    } else if (window_) {
        under = window_->childAt(window_->mapFromGlobal(pointer_));
        if (!under) under = window_.data();
    }
    // Handlers may delete buttons or create new ones.
    std::vector<QPointer<TIAeverButton>> buttons(buttons_.begin(), buttons_.end());
    for (const QPointer<TIAeverButton>& button : buttons)
        if (button) button->SetHovered(button.data() == under && button->isVisible());
    checking_ = false;
}

}  // namespace kilovue
