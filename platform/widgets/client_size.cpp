#include "platform/widgets/client_size.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace kilovue {
namespace {

class SizeKeeper final : public QObject {
public:
    SizeKeeper(QWidget& window, QSize size) : QObject(&window), window_(window), size_(size) {
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window's state reaches it before the size the compositor
        // proposed with that state, so a maximized window is known as such
        // here. A change of state alone is no cue: when the program itself
        // leaves a maximize, the state changes before the compositor has
        // agreed, and a resize then, still maximized for the compositor,
        // ends the program; the compositor's answer comes as a resize.
        if (watched == &window_ && event->type() == QEvent::Resize) Restore();
        return false;
    }

    void Restore() {
        if (pending_ || Free()) return;
        pending_ = true;
        // After the resize in course: a resize from inside a resize event
        // is lost.
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            if (!Free()) window_.resize(size_);
        });
    }

    bool Free() const {
        return window_.size() == size_ || (window_.windowState() & Qt::WindowMaximized);
    }

    QWidget& window_;
    const QSize size_;
    bool pending_ = false;
};

// Knows Qt's drift by its size and its moment: see HoldClientSize.
class DriftGuard final : public QObject {
public:
    explicit DriftGuard(QWidget& window) : QObject(&window), window_(window), held_(window.size()) {
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::WindowStateChange:
                since_.start();
                break;
            case QEvent::Resize:
                Resized();
                break;
            default:
                break;
        }
        return false;
    }

    void Resized() {
        if (Unheld() || window_.size() == held_) return;
        if (!Drift(window_.size())) {
            held_ = window_.size();
            return;
        }
        if (pending_) return;
        pending_ = true;
        // After the resize in course: a resize from inside a resize event
        // is lost.
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            if (!Unheld() && Drift(window_.size())) window_.resize(held_);
        });
    }

    // Maximized or full screen, the compositor's size is the window's.
    bool Unheld() const {
        return window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }

    bool Drift(QSize size) const {
        return size != held_ && since_.isValid() && since_.elapsed() <= kDriftWindowMs &&
               std::abs(size.width() - held_.width()) <= kDriftLimit &&
               std::abs(size.height() - held_.height()) <= kDriftLimit;
    }

    QWidget& window_;
    QSize held_;
    QElapsedTimer since_;
    bool pending_ = false;
};

}  // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void KeepClientSize(QWidget& window, QSize size) {
    if (!OnWayland()) {
        window.setFixedSize(size);
        return;
    }
    window.setMinimumSize(size);
    window.resize(size);
    new SizeKeeper(window, size);
}

void HoldClientSize(QWidget& window) {
    if (OnWayland()) new DriftGuard(window);
}

}  // namespace kilovue
