#pragma once
// The print dialog in French: the texts of Qt's print dialog (Qt 6.4) that
// Qt's own French catalogue (qtbase_fr) leaves in English, and the usual
// texts that printer drivers give their options, their choices and their
// groups (two-sided printing, quality, colour, paper) where a driver gives
// them in English only.

#include <QString>
#include <QStringView>
#include <QWidget>

namespace kilovue {

// The program's French for an English text of the print dialog or of a
// printer driver, compared whole and as shown (mnemonic "&" included); a
// null QString when it has none.
QString PrintDialogFrench(QStringView english);

// Installs, once for the run, the translator that gives Qt's print dialog
// (its classes' contexts only: QPrintDialog, QPrintPropertiesDialog,
// QPageSetupWidget, QCupsJobWidget, QUnixPrintWidget...) the program's
// French for what Qt's catalogue lacks. Needs the QApplication.
void InstallPrintDialogFrench();

// Puts into French, where PrintDialogFrench has it, the texts inside
// widget that come from the printer's driver rather than from Qt: labels,
// group titles and the items of choice lists.
void TranslateDriverTexts(QWidget& widget);

}  // namespace kilovue
