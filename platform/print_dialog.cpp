#include "platform/print_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "base/error.h"

namespace {

// Qt's dialog opens on the printer's queue even when the printer prints to
// a file. Once it is shown (its list then holds the file entry, last), this
// selects that entry, so that a confirmed print to file is offered again.
// Without Qt's printer list ("printers") the dialog opens on the queue.
class SelectPrintToFile : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (auto* printers = watched->findChild<QComboBox*>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1);
        }
        return false;
    }
};

}  // namespace

kilovue::TestHook<bool(TPrintChoices& choices)>& TPrintDialog::ExecuteHook() {
    static kilovue::TestHook<bool(TPrintChoices & choices)> hook;
    return hook;
}

bool TPrintDialog::Execute() {
    if (QPrinterInfo::defaultPrinter().isNull())
        throw kilovue::Error("Aucune imprimante par défaut sélectionnée");

    // Qt opens a queue that no longer exists without complaint and then
    // loses the job, so the chosen queue is checked against the system's;
    // they are listed now, before the user's confirmation starts the job.
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    TPrinter& printer = Printer();
    TPrintChoices choices = printer.Choices();
    QPageLayout page = printer.Device().pageLayout();
    bool confirmed = false;
    if (ExecuteHook()) {
        confirmed = ExecuteHook()(choices);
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
        SelectPrintToFile selectFile;
        if (choices.PrintToFile) dialog.installEventFilter(&selectFile);
        confirmed = dialog.exec() == QDialog::Accepted;
        choices = PrintChoicesOf(edited);
        page = edited.pageLayout();
    }
    if (!confirmed) return false;
    if (printer.Printing()) throw kilovue::Error("Impression en cours");
    printer.SetChoices(choices, &page);
    if (!choices.PrintToFile && !queues.contains(printer.Choices().PrinterName))
        throw kilovue::Error("Imprimante sélectionnée incorrecte");
    return true;
}
