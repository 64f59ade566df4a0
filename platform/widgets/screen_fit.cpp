#include "platform/widgets/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kilovue {

QPoint FitOnScreen(QPoint designed, QSize outer, const QRect& available) {
    auto fit = [](int at, int size, int low, int extent) {
        const int high = low + extent - size;  // the last place that keeps the window inside
        return std::max(std::min(at, high), low);
    };
    return {fit(designed.x(), outer.width(), available.left(), available.width()),
            fit(designed.y(), outer.height(), available.top(), available.height())};
}

void PlaceOnScreen(QWidget& window, QPoint designed) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.move(designed);
        return;
    }
    // move() places the frame's corner; the frame is known once the window
    // manager has given one, and is nothing before.
    const QSize outer = window.frameGeometry().size().expandedTo(window.size());
    window.move(FitOnScreen(designed, outer, screen->availableGeometry()));
}

}  // namespace kilovue
