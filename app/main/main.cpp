// The program's entry: the start-up sequence, the event loop, the end.
#include <QApplication>
#include <iostream>

#include "app/display.h"
#include "app/startup.h"
#include "assessment/window/main_window.h"

int main(int argc, char** argv) {
    kilovue::InitialiseRunTime();
    // The application object aborts, in English, when it cannot open its
    // display: say it in French and end with a failure status instead.
    if (!kilovue::DisplayAvailable()) {
        std::cerr << kilovue::NoDisplayMessage() << '\n';
        return 1;
    }
    QApplication app(argc, argv);
    kilovue::CreateWindows();

    Form1->show();
    const int status = QApplication::exec();

    kilovue::DestroyWindows();
    return status;
}
