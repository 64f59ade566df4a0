// The program's entry: the start-up sequence, the event loop, the end.
#include <QApplication>

#include "app/startup.h"
#include "assessment/window/main_window.h"

int main(int argc, char** argv) {
    kilovue::InitialiseRunTime();
    QApplication app(argc, argv);
    kilovue::CreateWindows();

    Form1->show();
    const int status = QApplication::exec();

    kilovue::DestroyWindows();
    return status;
}
