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

    TPrinter& printer = Printer();
    TPrintChoices choices = printer.Choices();
    // The dialog edits a printer of its own: the program's may be busy
    // with a job when the dialog is opened from inside EndDoc.
    QPrinter edited(QPrinter::HighResolution);
    bool confirmed = false;
    if (ExecuteHook()) {
        confirmed = ExecuteHook()(choices);
    } else {
        edited.setPrinterName(choices.PrinterName);
        if (choices.PrintToFile) edited.setOutputFileName(choices.FileName);
        edited.setCopyCount(choices.Copies);
        edited.setPageLayout(printer.Device().pageLayout());
        edited.setDuplex(printer.Device().duplex());
        edited.setCollateCopies(printer.Device().collateCopies());
        edited.setColorMode(printer.Device().colorMode());
        QPrintDialog dialog(&edited, parent_);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        SelectPrintToFile selectFile;
        if (choices.PrintToFile) dialog.installEventFilter(&selectFile);
        confirmed = dialog.exec() == QDialog::Accepted;
        choices = PrintChoicesOf(edited);
    }
    if (!confirmed) return false;
    if (printer.Printing()) throw kilovue::Error("Impression en cours");
    // Every setting the dialog shows goes into the job: the page range and
    // selection it does not offer, the rest it does.
    printer.SetChoices(choices, ExecuteHook() ? nullptr : &edited);
    return true;
}
