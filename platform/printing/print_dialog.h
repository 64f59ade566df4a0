#pragma once
// TPrintDialog: the system's modal print dialog, offering the print queues
// and printing to a PDF file, the number of copies, collation, order,
// two-sided printing, colour, the paper and the queue's own options; neither
// a page range nor a selection. Every setting it shows goes into the job.
// It works on the program-wide Printer(): it opens with the printer's
// current choices, so the choices of the last confirmation are offered
// again, and confirming makes the new ones the printer's.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/test_hook.h"
#include "platform/printing/printer.h"

class TPrintDialog {
public:
    explicit TPrintDialog(QWidget* parent = nullptr);
    ~TPrintDialog();
    TPrintDialog(const TPrintDialog&) = delete;
    TPrintDialog& operator=(const TPrintDialog&) = delete;

    // Shows the dialog and returns true when the user confirms it, false
    // when the user cancels or closes it (the printer is then unchanged).
    // Throws kilovue::Error "Aucune imprimante par défaut sélectionnée"
    // before showing anything when the system has no default printer (the
    // print system is asked once for it, then the dialog makes its own
    // requests: the queues, the default and the shown queue's driver), and
    // "Impression en cours" on confirmation while a job of the program is
    // under way (the job and the printer are left alone). The print system
    // is asked about the chosen queue on confirmation; a queue that cannot
    // take the letter is reported when the job starts (TPrinter::BeginDoc).
    // Qt's own questions to the print system (the queues and drivers, when
    // the first printer is made, the dialog is built, another queue is
    // chosen in it or it is confirmed) are watched (qt_cups_watch.h): one
    // that goes unanswered closes the dialog and throws "Imprimante
    // sélectionnée incorrecte"; what Qt was told meanwhile is dropped.
    bool Execute();

    // Stands in for the dialog: receives the choices the dialog would open
    // with, may change them, and answers as the user would (true: confirm).
    static kilovue::TestHook<bool(TPrintChoices& choices)>& ExecuteHook();

    // Called once the print system has said there is a default printer,
    // before Qt's print support is asked anything (the first printer made,
    // the dialog built); for tests.
    static kilovue::TestHook<void()>& BeforeQtAsksHook();

private:
    // The printer the dialog edits, set to the choices of printer.
    QPrinter& EditedPrinter(const TPrintChoices& choices, QPrinter& printer);

    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> edited_;
};
