#include "platform/shaped_button/hover.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/shaped_button/shaped_button.h"

namespace kilovue {

HoverWatcher::HoverWatcher() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HoverWatcher::Check);
    pace_.setSingleShot(true);
    pace_.setTimerType(Qt::PreciseTimer);
    pace_.setInterval(kPaceMs);
    connect(&pace_, &QTimer::timeout, this, &HoverWatcher::Check);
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
    }
}

void HoverWatcher::Forget(TIAeverButton* button) {
    if (HoverWatcher* watcher = Instance(false)) std::erase(watcher->buttons_, button);
}

void HoverWatcher::CheckNow() {
    if (HoverWatcher* watcher = Instance(false)) {
        watcher->changed_ = true;
        watcher->Check();
    }
}

void HoverWatcher::Changed() {
    if (HoverWatcher* watcher = Instance(false)) watcher->changed_ = true;
}

void HoverWatcher::PointerAt(QWindow* window, QPointF position) {
    window_ = window;
    pointer_ = position;
    changed_ = true;
}

bool HoverWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWindowType()) {
        // The pointer's own events reach the window before its widgets,
        // whether or not a widget tracks the mouse.
        auto* window = static_cast<QWindow*>(watched);
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                PointerAt(window, static_cast<QMouseEvent*>(event)->position());
                break;
            case QEvent::Enter:
                PointerAt(window, static_cast<QEnterEvent*>(event)->position());
                break;
            case QEvent::Wheel:
                PointerAt(window, static_cast<QWheelEvent*>(event)->position());
                break;
            case QEvent::Leave:
            case QEvent::Hide:
                // Another window may have been entered first.
                if (window_ == window) {
                    window_ = nullptr;
                    changed_ = true;
                }
                break;
            default:
                break;
        }
        return false;
    }
    if (!watched->isWidgetType()) return false;
    // What can put another widget under a still pointer: widgets or windows
    // appearing, going, moving, resizing or changing their stacking. Other
    // objects (timers coming and going) change nothing.
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Move:
            // A window moved under a still pointer carries its contents
            // away from it.
            if (widget->isWindow() && window_ && widget->windowHandle() == window_) {
                const auto* move = static_cast<QMoveEvent*>(event);
                pointer_ -= QPointF(move->pos() - move->oldPos());
            }
            changed_ = true;
            break;
        case QEvent::WindowBlocked:
            // A modal window now takes the pointer's events: what lies under
            // the pointer in this one is out of reach.
            if (widget->isWindow() && window_ && widget->windowHandle() == window_)
                window_ = nullptr;
            changed_ = true;
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::WindowStateChange:
        case QEvent::WindowUnblocked:
            changed_ = true;
            break;
        default:
            break;
    }
    return false;
}

QWidget* HoverWatcher::PointerWidgetWindow() const {
    if (!window_ || !window_->isVisible()) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window_ && top->isVisible()) return top;
    return nullptr;
}

void HoverWatcher::Check() {
    // A handler may open a dialog, whose event loop blocks in turn.
    if (checking_ || buttons_.empty()) return;
    // The loop often blocks several times between two changes; one check
    // after each change is enough.
    if (!changed_ || pace_.isActive()) return;
    changed_ = false;
    checking_ = true;
    // As QApplication::widgetAt within the window: the child under the
    // point, masks respected, else the window itself.
    const QWidget* under = nullptr;
    if (QWidget* top = PointerWidgetWindow()) {
        const QPoint at(static_cast<int>(std::floor(pointer_.x())),
                        static_cast<int>(std::floor(pointer_.y())));
        if (top->rect().contains(at)) {
            under = top->childAt(at);
            if (!under) under = top;
            // A button's mask takes in every logical pixel its device
            // pixels touch; whether the pointer is on it is its own hit
            // test, at device precision. Off it, the pointer is where a
            // click there goes: the button's parent.
            if (const auto* button = qobject_cast<const TIAeverButton*>(under);
                button && !button->HitTest(button->mapFrom(top, pointer_)))
                under = button->parentWidget();
        }
    }
    // Handlers may delete buttons or create new ones.
    bool flipped = false;
    std::vector<QPointer<TIAeverButton>> buttons(buttons_.begin(), buttons_.end());
    for (const QPointer<TIAeverButton>& button : buttons) {
        if (!button) continue;
        const bool over = button.data() == under && button->isVisible();
        flipped = flipped || over != button->Hovered();
        button->SetHovered(over);
    }
    checking_ = false;
    if (flipped) pace_.start();
}

}  // namespace kilovue
