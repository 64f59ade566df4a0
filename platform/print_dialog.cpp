#include "platform/print_dialog.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "assessment/error.h"

namespace {

TPrintDialog::ExecuteHook& Hook() {
    static TPrintDialog::ExecuteHook hook;
    return hook;
}

}  // namespace

TPrintDialog::ExecuteHook TPrintDialog::SetExecuteHook(ExecuteHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool TPrintDialog::Execute() {
    if (QPrinterInfo::defaultPrinter().isNull())
        throw kilovue::Error("Aucune imprimante par défaut sélectionnée");

    TPrinter& printer = Printer();
    TPrintChoices choices = printer.Choices();
    QPageLayout page = printer.Device().pageLayout();
    bool confirmed = false;
    if (Hook()) {
        confirmed = Hook()(choices);
    } else {
        // The dialog edits a printer of its own: the program's may be busy
        // with a job when the dialog is opened from inside EndDoc.
        QPrinter edited(QPrinter::HighResolution);
        edited.setPrinterName(choices.PrinterName);
        if (choices.PrintToFile) edited.setOutputFileName(choices.FileName);
        edited.setCopyCount(choices.Copies);
        edited.setPageLayout(page);
        QPrintDialog dialog(&edited, parent_);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        confirmed = dialog.exec() == QDialog::Accepted;
        choices = PrintChoicesOf(edited);
        page = edited.pageLayout();
    }
    if (!confirmed) return false;
    if (printer.Printing()) throw kilovue::Error("Impression en cours");
    printer.SetChoices(choices, &page);
    return true;
}
