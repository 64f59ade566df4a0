// The cost of one step of the "Quitter" button's turning in the real main
// window, against repainting a bare widget of the button's size in the same
// window: each step as the turning timer makes it (SetButtonAngle by
// RotatedAngle), then the window's repaint and flush, then the idle hover
// check. Prints the CPU time per step of both and their ratio, the first
// turn (90 steps, the pictures drawn) apart from the turns after it.
//
// usage: bench_turn_steps [turns]   (default 4)
// Under callgrind only the turning steps after the first turn are counted:
//   QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no
//       build/bench/bench/bench_turn_steps 3
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>

#include "app/startup.h"
#include "assessment/window/main_window.h"
#include "platform/shaped_button/hover.h"
#include "platform/shaped_button/shaped_button.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the event loop does after a timer tick: the posted repaint and
// flush, then the check made when it is about to block.
void Settle() {
    QCoreApplication::processEvents();
    kilovue::HoverWatcher::CheckNow();
}

double SecondsPerStep(int steps, const std::function<void()>& step, bool counted) {
    const double start = ThreadSeconds();
    if (counted) CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < steps; ++i) {
        step();
        Settle();
    }
    if (counted) CALLGRIND_TOGGLE_COLLECT;
    return (ThreadSeconds() - start) / steps;
}

// A plain widget that fills its box: the least a repainted button costs.
class Bare final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::gray); }
};

}  // namespace

int main(int argc, char** argv) {
    const int turns = argc > 1 ? std::max(std::atoi(argv[1]), 2) : 4;
    QApplication app(argc, argv);
    kilovue::CreateWindows();
    Form1->show();
    for (int i = 0; i < 20; ++i) Settle();
    TIAeverButton* button = Form1->IAeverButton4;
    const int perTurn = 3600 / button->RotatedAngle();
    // Turning, with the steps made here instead of by its timer.
    button->SetRotatedTime(std::numeric_limits<int>::max());
    button->SetRotated(true);
    const auto turn = [button] {
        button->SetButtonAngle(button->ButtonAngle() + button->RotatedAngle());
    };

    const double first = SecondsPerStep(perTurn, turn, false);
    const double steady = SecondsPerStep(perTurn * (turns - 1), turn, true);
    const std::size_t kept = button->TurnBytes();
    button->SetRotated(false);
    button->SetButtonAngle(0);
    Settle();

    auto* bare = new Bare(Form1);
    bare->setGeometry(button->geometry().translated(100, 0));
    bare->show();
    Settle();
    const double baseline = SecondsPerStep(
        perTurn * (turns - 1), [bare] { bare->update(); }, false);

    std::printf("turning step, first turn:  %8.1f us\n", first * 1e6);
    std::printf("turning step, later turns: %8.1f us\n", steady * 1e6);
    std::printf("bare widget repaint:       %8.1f us\n", baseline * 1e6);
    std::printf("kept while turning:        %8zu bytes\n", kept);
    std::printf("later turns / bare repaint: %.2fx   first turn / bare repaint: %.2fx\n",
                steady / baseline, first / baseline);
    kilovue::DestroyWindows();
    return 0;
}
