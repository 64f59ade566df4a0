#include "app/startup.h"

#include <QApplication>

#include "assessment/decimal_separator.h"
#include "assessment/main_window.h"
#include "letter/letter_window.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/regional_settings.h"

namespace kilovue {

void InitialiseRunTime() { SetProcessDecimalSeparator(ReadRegionalDecimalSeparator()); }

void CreateWindows() {
    const QString title = QStringLiteral("Kilovue");
    SetApplicationTitle(title);
    // The application name, not the display name: the X11 platform would
    // append a display name to every window caption.
    QApplication::setApplicationName(title);
    QApplication::setDesktopFileName(QStringLiteral("kilovue"));
    RegisterFonts();

    Form1 = new TForm1;  // its FormCreate forces "." as the separator
    Form2 = new TForm2;  // loads the prescriber file and stays hidden
    Form1->SetLetterWindow(Form2);
}

void DestroyWindows() {
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

}  // namespace kilovue
