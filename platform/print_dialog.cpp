#include "platform/print_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>
#include <utility>

#include "base/error.h"

namespace {

// Qt's dialog shows its page range group (all pages, a range, the page set)
// whatever its options say; the letter is one page, and an even page set
// would print nothing, so the group is kept hidden. Qt's dialog also opens
// on the printer's queue even when the printer prints to a file: once it is
// shown (its list then holds the file entry, last), this selects that
// entry, so that a confirmed print to file is offered again. Without Qt's
// widgets of those names the dialog shows them as Qt has them.
class AdjustShownDialog : public QObject {
public:
    AdjustShownDialog(QDialog* dialog, bool selectFile) : QObject(dialog), selectFile_(selectFile) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !adjusted_) {
            adjusted_ = true;
            range_ = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
            if (range_) {
                range_->hide();
                range_->installEventFilter(this);
            }
            if (auto* printers = watched->findChild<QComboBox*>(QStringLiteral("printers"));
                printers && selectFile_)
                printers->setCurrentIndex(printers->count() - 1);
        } else if (event->type() == QEvent::ShowToParent && range_ && watched == range_) {
            // Qt shows the group again when another printer is chosen.
            range_->hide();
        }
        return false;
    }

private:
    bool selectFile_;
    bool adjusted_ = false;
    QPointer<QWidget> range_;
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
    // Made only for the dialog: a printer reads its queue's driver.
    std::optional<QPrinter> edited;
    bool confirmed = false;
    if (ExecuteHook()) {
        confirmed = ExecuteHook()(choices);
    } else {
        edited.emplace(QPrinter::HighResolution);
        edited->setPrinterName(choices.PrinterName);
        if (choices.PrintToFile) edited->setOutputFileName(choices.FileName);
        edited->setCopyCount(choices.Copies);
        edited->setPageLayout(printer.Device().pageLayout());
        edited->setDuplex(printer.Device().duplex());
        edited->setCollateCopies(printer.Device().collateCopies());
        edited->setColorMode(printer.Device().colorMode());
        QPrintDialog dialog(&*edited, parent_);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        new AdjustShownDialog(&dialog, choices.PrintToFile);
        confirmed = dialog.exec() == QDialog::Accepted;
        choices = PrintChoicesOf(*edited);
    }
    if (!confirmed) return false;
    if (printer.Printing()) throw kilovue::Error("Impression en cours");
    // Every setting the dialog shows goes into the job: the page range and
    // selection it does not offer, the rest it does.
    printer.SetChoices(choices, edited ? &*edited : nullptr);
    return true;
}
