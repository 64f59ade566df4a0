// The program's entry: the start-up sequence, the event loop, the end.
#include <QApplication>
#include <cstdio>

#include "app/display.h"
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
    QApplication app(argc, argv);
    kilovue::CreateWindows();

    Form1->show();
    const int status = QApplication::exec();

    kilovue::DestroyWindows();
    return status;
}
