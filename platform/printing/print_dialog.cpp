#include "platform/printing/print_dialog.h"

#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <atomic>
#include <memory>

#include "base/error.h"
#include "platform/printing/cups_library.h"
#include "platform/printing/print_dialog_french.h"
#include "platform/printing/print_queue.h"
#include "platform/printing/print_system.h"
#include "platform/printing/qt_cups_watch.h"
#include "platform/printing/qt_print_dialog_names.h"

namespace {

namespace qt_dialog = kilovue::qt_print_dialog;

// Qt's dialog shows its page range group (all pages, a range, the page set)
// whatever its options say; the letter is one page, and an even page set
// would print nothing, so the group is kept hidden. Qt's dialog also opens
// on the printer's queue even when the printer prints to a file: once it is
// shown (its list then holds the file entry, last), this selects that
// entry, so that a confirmed print to file is offered again. Its
// properties dialog offers page margins, which the letter's frame does not
// follow (its place is fixed in device units): they are hidden; and its
// driver texts are put in French. All reach inside Qt's dialog
// (qt_print_dialog_names.h); without Qt's widgets of those names the
// dialog shows them as Qt has them.
class AdjustShownDialog : public QObject {
public:
    AdjustShownDialog(QDialog* dialog, bool selectFile) : QObject(dialog), selectFile_(selectFile) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !adjusted_) {
            adjusted_ = true;
            range_ = qt_dialog::Find<QWidget>(*watched, qt_dialog::kPrintRange);
            if (range_) {
                range_->hide();
                range_->installEventFilter(this);
            }
            if (auto* printers = qt_dialog::Find<QComboBox>(*watched, qt_dialog::kPrinters);
                printers && selectFile_)
                printers->setCurrentIndex(printers->count() - 1);
        } else if (event->type() == QEvent::ShowToParent && range_ && watched == range_) {
            // Qt shows the group again when another printer is chosen.
            range_->hide();
        } else if (event->type() == QEvent::ChildPolished) {
            // A new properties dialog for each printer chosen, made whole
            // (polished) before it is first shown.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->inherits(qt_dialog::kPropertiesDialogClass)) child->installEventFilter(this);
        } else if (event->type() == QEvent::Show &&
                   watched->inherits(qt_dialog::kPropertiesDialogClass)) {
            auto* properties = static_cast<QWidget*>(watched);
            for (const char* name : qt_dialog::kMarginBoxes) {
                auto* margin = qt_dialog::Find<QWidget>(*properties, name);
                if (!margin) continue;
                margin->hide();
                // Their group, with its captions, goes too.
                if (auto* group = qobject_cast<QGroupBox*>(margin->parentWidget())) group->hide();
            }
            kilovue::TranslateDriverTexts(*properties);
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

kilovue::TestHook<void()>& TPrintDialog::BeforeQtAsksHook() {
    static kilovue::TestHook<void()> hook;
    return hook;
}

TPrintDialog::TPrintDialog(QWidget* parent) : parent_(parent) {}

TPrintDialog::~TPrintDialog() = default;

// The dialog changes its printer while it is open, confirmed or not, so it
// never edits the program's own, which may also be busy with a job when the
// dialog is opened from inside EndDoc. A new Qt printer looks the default
// printer up and reads a queue's driver twice: the last dialog's printer is
// kept while it is on the chosen queue, and what that dialog set on it is
// put back as a new printer has it.
QPrinter& TPrintDialog::EditedPrinter(const TPrintChoices& choices, QPrinter& printer) {
    if (!edited_ || choices.PrintToFile || edited_->outputFormat() != QPrinter::NativeFormat ||
        edited_->printerName() != choices.PrinterName) {
        edited_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        edited_->setPrinterName(choices.PrinterName);
        if (choices.PrintToFile) edited_->setOutputFileName(choices.FileName);
    }
    edited_->setCopyCount(choices.Copies);
    edited_->setPageLayout(printer.pageLayout());
    edited_->setDuplex(printer.duplex());
    edited_->setCollateCopies(printer.collateCopies());
    edited_->setColorMode(printer.colorMode());
    // The dialog shows the page order, and sets the page range and the job
    // options on its printer.
    edited_->setPageOrder(QPrinter::FirstPageFirst);
    edited_->setPrintRange(QPrinter::AllPages);
    edited_->setFromTo(0, 0);
    if (edited_->outputFormat() == QPrinter::NativeFormat) SetJobOptions(*edited_, {});
    return *edited_;
}

bool TPrintDialog::Execute() {
    // A print under way (a job being made or handed over, or another
    // "Imprimer" waiting for the print system's answer below) refuses a
    // new one before the dialog: Qt's dialog asks the print system on this
    // thread, and would freeze the windows for as long as a stalled server
    // lets it.
    if (kilovue::AskingPrintSystem() || PrinterPrinting())
        throw kilovue::Error("Impression en cours");
    // Qt's own look-up (QPrinterInfo::defaultPrinter) would list every
    // queue and read the default one's driver, which the dialog does again.
    // Asked off this thread, so that a print system that does not answer
    // cannot freeze the windows. No print system at all, or one that says
    // it has no default, has no default printer; one that did not answer
    // in time has not said so: its printer cannot be opened.
    enum class Default { kFound, kNone, kNoAnswer };
    auto found = std::make_shared<std::atomic<Default>>(Default::kNoAnswer);
    const kilovue::PrintSystemAnswer answer =
        kilovue::AskOnOwnConnection([found](http_t* http, const std::atomic<bool>&) {
            const kilovue::CupsLibrary* cups = kilovue::Cups();
            if (cups_dest_t* dest = cups->cupsGetNamedDest(http, nullptr, nullptr)) {
                cups->cupsFreeDests(1, dest);
                found->store(Default::kFound);
            } else if (cups->cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
                found->store(Default::kNone);
            }
        });
    if (answer == kilovue::PrintSystemAnswer::kUnreachable ||
        (answer == kilovue::PrintSystemAnswer::kAnswered && found->load() == Default::kNone))
        throw kilovue::Error("Aucune imprimante par défaut sélectionnée");
    if (answer != kilovue::PrintSystemAnswer::kAnswered || found->load() != Default::kFound)
        throw kilovue::Error("Imprimante sélectionnée incorrecte");

    // The first printer is made on the default queue, which Qt looks up
    // itself. A Qt question left unanswered (qt_cups_watch.h) leaves the
    // printer on no queue that can be trusted: it is made again next time,
    // also when it was made so outside a print (it holds no choice then).
    const auto qtUnanswered = [] { return kilovue::Error("Imprimante sélectionnée incorrecte"); };
    if (BeforeQtAsksHook()) BeforeQtAsksHook()();
    {
        const kilovue::QtPrintSystemWatch watch;
        if (PrinterMadeUnanswered()) ResetPrinter();
        Printer();
        if (watch.Cut()) {
            ResetPrinter();
            throw qtUnanswered();
        }
    }
    TPrinter& printer = Printer();
    TPrintChoices choices = printer.Choices();
    QPrinter* edited = nullptr;
    bool confirmed = false;
    if (ExecuteHook()) {
        confirmed = ExecuteHook()(choices);
    } else {
        // Qt asks the print system while it builds the dialog, when
        // another queue is chosen in it and when it is confirmed. Once one
        // of those questions went unanswered, the dialog closes at once
        // and nothing it shows is used: the printer it edited is dropped.
        kilovue::QtPrintSystemWatch watch;
        {
            kilovue::InstallPrintDialogFrench();
            edited = &EditedPrinter(choices, printer.Device());
            QPrintDialog dialog(edited, parent_);
            dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                              QAbstractPrintDialog::PrintCollateCopies |
                              QAbstractPrintDialog::PrintShowPageSize);
            new AdjustShownDialog(&dialog, choices.PrintToFile);
            watch.OnCut([&dialog] {
                // Its properties dialog first, whose own loop holds the
                // dialog's.
                for (QDialog* inner : dialog.findChildren<QDialog*>())
                    if (inner->isVisible()) inner->reject();
                dialog.reject();
            });
            if (!watch.Cut()) confirmed = dialog.exec() == QDialog::Accepted;
            // Qt 6.4's dialog leaves its printer in colour whichever of its
            // colour and grey buttons is checked: where it shows them, the
            // job gets the one shown.
            auto* colourGroup = qt_dialog::Find<QWidget>(dialog, qt_dialog::kColorGroup);
            auto* grey = qt_dialog::Find<QRadioButton>(dialog, qt_dialog::kGrayscale);
            if (confirmed && !watch.Cut() && colourGroup && !colourGroup->isHidden() && grey)
                edited->setColorMode(grey->isChecked() ? QPrinter::GrayScale : QPrinter::Color);
        }
        if (watch.Cut()) {
            edited_.reset();
            throw qtUnanswered();
        }
        choices = PrintChoicesOf(*edited);
    }
    if (!confirmed) return false;
    if (printer.Printing()) throw kilovue::Error("Impression en cours");
    // Every setting the dialog shows goes into the job: the page range and
    // selection it does not offer, the rest it does. A newly chosen queue
    // is Qt's to look up again.
    const kilovue::QtPrintSystemWatch watch;
    printer.SetChoices(choices, edited);
    if (watch.Cut()) throw qtUnanswered();
    return true;
}
