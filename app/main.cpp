// Start-up and shutdown. The order matters: the regional decimal symbol is
// read before anything else, the main window is created first (and forces
// "." as it is built), the letter window second and hidden.
#include <QApplication>
#include <QIcon>

#include "assessment/decimal_separator.h"
#include "assessment/main_window.h"
#include "letter/letter_window.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/regional_settings.h"

int main(int argc, char** argv) {
    // The run-time's view of the user's regional settings.
    kilovue::SetProcessDecimalSeparator(kilovue::ReadRegionalDecimalSeparator());

    QApplication app(argc, argv);

    const QString title = QStringLiteral("Kilovue");
    kilovue::SetApplicationTitle(title);
    QApplication::setApplicationName(title);
    QApplication::setDesktopFileName(QStringLiteral("kilovue"));
    kilovue::RegisterFonts();

    Form1 = new TForm1;  // runs FormCreate, which forces "."
    Form2 = new TForm2;  // loads the prescriber file; stays hidden
    Form1->SetLetterWindow(Form2);

    Form1->show();
    const int status = QApplication::exec();

    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return status;
}
