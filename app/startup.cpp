#include "app/startup.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QTranslator>

#include "app/early_work.h"
#include "assessment/core/decimal_separator.h"
#include "assessment/window/main_window.h"
#include "letter/window/letter_window.h"
#include "platform/dialogs/application_title.h"
#include "platform/fonts/fonts.h"
#include "platform/regional/regional_settings.h"
#include "platform/widgets/png_icon.h"
#include "resources/resources.h"

namespace kilovue {
namespace {

// What the letter copies from the main window, as it stands right now.
MainWindowFigures FiguresOf(const TForm1& form) {
    MainWindowFigures figures;
    figures.label1 = form.Label1->text();
    figures.editpb = form.editpb->text();
    figures.label2 = form.Label2->text();
    figures.editpa = form.editpa->text();
    figures.staticText1 = form.StaticText1->text();
    figures.labpour = form.labpour->text();
    for (int k = 1; k <= 10; ++k)
        figures.thresholds[static_cast<std::size_t>(k - 1)] = form.ThresholdLabel(k)->text();
    figures.gramsChecked = form.RadioButton1->isChecked();
    figures.kilogramsChecked = form.RadioButton2->isChecked();
    return figures;
}

}  // namespace

void InitialiseRunTime() { SetProcessDecimalSeparator(ReadRegionalDecimalSeparator()); }

bool LoadQtTranslation() {
    // One translator for the whole run, installed once.
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_fr"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void CreateWindows(EarlyWork* early) {
    // Qt's own texts (context menus, the print dialog, the file chooser)
    // in French like the program's, whatever the session's language.
    LoadQtTranslation();
    const QString title = QStringLiteral("Kilovue");
    SetApplicationTitle(title);
    // The application name, not the display name: the X11 platform would
    // append a display name to every window caption.
    QApplication::setApplicationName(title);
    QApplication::setDesktopFileName(QStringLiteral("org.example.kilovue"));
    // The font file is the font database's first use, which fills it from
    // fontconfig: from the configuration loaded ahead, once it is there.
    // The windows' icons, which need no font, are read while it loads.
    QStringList icons = MainWindowIconPaths();
    icons.append(LetterWindowIconPath());
    PrereadPngIcons(icons);
    if (early) early->WaitForFontconfig();
    RegisterFonts();

    Form1 = new TForm1;  // its FormCreate forces "." as the separator
    if (early) Form1->Image1->SetAhead([early] { return early->TakePicture(); });
    Form2 = new TForm2;  // loads the prescriber file and stays hidden
    // The two windows meet here only: the main window shows the letter
    // window, and the letter reads the main window's figures when it is
    // composed.
    Form1->SetLetterWindow(Form2);
    Form2->SetFiguresSource([form1 = QPointer<TForm1>(Form1)] {
        return form1 ? FiguresOf(*form1) : MainWindowFigures{};
    });
}

void DestroyWindows() {
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

}  // namespace kilovue
