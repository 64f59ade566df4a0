// The program's entry: the start-up sequence, the event loop, the end.
#include <QApplication>
#include <cstdio>
#include <optional>

#include "app/display.h"
#include "app/qt_environment.h"
#include "app/startup.h"
#include "assessment/window/main_window.h"

int main(int argc, char** argv) {
    kilovue::InitialiseRunTime();
    // The application object aborts, in English, when it cannot open its
    // display: say it in French and end with a failure status instead.
    // (No iostreams: their set-up alone costs a start a few hundred
    // kilobytes of the C++ library's pages.)
    if (!kilovue::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", kilovue::NoDisplayMessage().c_str());
        return 1;
    }
    // Qt's other ways of giving up at start or when the display goes away
    // speak French too; a scale factor that would leave no window is
    // dropped.
    kilovue::InstallQtMessageHandler();
    kilovue::DropUnusableScaleFactor();
    std::optional<kilovue::PlatformStart> starting(std::in_place);
    QApplication app(argc, argv);
    starting.reset();
    kilovue::CreateWindows();

    Form1->show();
    const int status = QApplication::exec();

    kilovue::DestroyWindows();
    return status;
}
