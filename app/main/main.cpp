// The program's entry: the start-up sequence, the event loop, the end.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/display.h"
#include "app/early_work.h"
#include "app/qt_environment.h"
#include "app/startup.h"
#include "assessment/window/main_window.h"

int main(int argc, char** argv) {
    // First of all, a thread loads fontconfig and decodes the window's
    // picture while this one starts Qt (app/early_work.h). It reads the
    // environment, which must then stay as it is: with a QT_SCALE_FACTOR
    // that is to be dropped below, nothing is done ahead.
    std::optional<kilovue::EarlyWork> early;
    if (!kilovue::ScaleFactorToBeDropped()) early.emplace(kilovue::ExpectedDevicePixelRatio());
    kilovue::InitialiseRunTime();
    // The application object aborts, in English, when it cannot open its
    // display: say it in French and end with a failure status instead.
    // (No iostreams: their set-up alone costs a start a few hundred
    // kilobytes of the C++ library's pages.)
    const kilovue::DisplayChoice display = kilovue::ChooseDisplay(argc, argv);
    if (!display.available) {
        std::fprintf(stderr, "%s\n", kilovue::NoDisplayMessage().c_str());
        return 1;
    }
    // The platform chosen here, when the user named none, reaches Qt as a
    // -platform argument: the environment, which any program started from
    // here would inherit, stays as it was.
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    std::vector<char> platform(display.platform.begin(), display.platform.end());
    platform.push_back('\0');
    if (!display.platform.empty()) {
        arguments.push_back(platformOption);
        arguments.push_back(platform.data());
    }
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    // Qt's other ways of giving up at start or when the display goes away
    // speak French too; a scale factor that would leave no window is
    // dropped.
    kilovue::InstallQtMessageHandler();
    kilovue::DropUnusableScaleFactor();
    std::optional<kilovue::PlatformStart> starting(std::in_place);
    QApplication app(argumentCount, arguments.data());
    starting.reset();
    kilovue::CreateWindows(early ? &*early : nullptr);

    Form1->show();
    const int status = QApplication::exec();

    kilovue::DestroyWindows();
    return status;
}
