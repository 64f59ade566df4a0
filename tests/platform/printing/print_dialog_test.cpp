// The print dialog on a real print system (a private cupsd with two
// cups-pdf queues): the choices it offers again, and Qt's real dialog as
// the user sees it, answered by a timer once it is up.

#include "platform/printing/print_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <vector>

#include "pdf_pages.h"
#include "platform/printing/printer.h"
#include "platform/printing/qt_print_dialog_names.h"
#include "print_dialog_answer.h"
#include "print_server.h"
#include "printing_test.h"
#include "shown_texts.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PdfLines;
using kilovue::testing::PrintServer;
using kilovue::testing::SaveTabs;
using kilovue::testing::ShownTexts;
namespace names = kilovue::qt_print_dialog;

namespace {

[[maybe_unused]] const bool started = kilovue::testing::StartPrintServer(PrintServer::Kind::Pdf);

using PrintDialogTest = kilovue::testing::PrintingTest;

TEST_F(PrintDialogTest, DialogOffersTheLastConfirmedChoicesAgain) {
    std::vector<TPrintChoices> offered;
    const QString file = files_.filePath(u"kept.pdf"_s);
    const std::vector<std::function<void(TPrintChoices&)>> answers = {
        [](TPrintChoices& c) { c.Copies = 3; },
        [&](TPrintChoices& c) {
            c.PrintToFile = true;
            c.FileName = file;
        },
        [](TPrintChoices& c) {
            c.PrintToFile = false;
            c.FileName.clear();
        },
        [](TPrintChoices&) {},
    };
    for (const auto& answer : answers) {
        Answer([&](TPrintChoices& choices) {
            offered.push_back(choices);
            answer(choices);
            return true;
        });
        ASSERT_TRUE(dialog_.Execute());
    }
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0].PrinterName, u"kilovue_pdf"_s);  // the system's default
    EXPECT_EQ(offered[0].Copies, 1);
    EXPECT_EQ(offered[1].Copies, 3);
    EXPECT_EQ(offered[1].PrinterName, u"kilovue_pdf"_s);
    EXPECT_TRUE(offered[2].PrintToFile);
    EXPECT_EQ(offered[2].FileName, file);
    EXPECT_FALSE(offered[3].PrintToFile);
    EXPECT_EQ(offered[3].PrinterName, u"kilovue_pdf"_s);
    EXPECT_EQ(offered[3].Copies, 3);
}

// The real dialog, answered by a timer once it is up: cancelled, confirmed
// as it opens, and confirmed when it opens on printing to a file.
TEST_F(PrintDialogTest, RealDialogOffersPrintToFileOnlyAndAnswersAsTheUser) {
    UseTheRealDialog();
    const QString file = files_.filePath(u"real-dialog.pdf"_s);
    const struct {
        const char* name;
        bool confirm;
        bool toFileBefore;
    } cases[] = {{"cancel", false, false}, {"confirm", true, false}, {"confirm_file", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        if (c.toFileBefore) Printer().SetChoices({QString(), 1, true, file});
        bool sawDialog = false;
        bool rangeOrSelection = true;
        bool copiesShown = false;
        bool toFile = false;
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            sawDialog = true;
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            rangeOrSelection = dialog->testOption(QAbstractPrintDialog::PrintPageRange) ||
                               dialog->testOption(QAbstractPrintDialog::PrintSelection) ||
                               dialog->testOption(QAbstractPrintDialog::PrintCurrentPage);
            // Nor can the user reach one, with the options open, on either
            // queue.
            auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains(QString::fromLatin1(names::kOptionsButtonText)))
                    button->click();
            for (const QString& queue : {u"kilovue_margins"_s, u"kilovue_pdf"_s}) {
                if (printers && !c.toFileBefore)
                    printers->setCurrentIndex(printers->findText(queue));
                for (const char* name : names::kPageRangeControls) {
                    auto* control = names::Find<QWidget>(*dialog, name);
                    if (control && control->isVisibleTo(dialog)) rangeOrSelection = true;
                }
            }
            // The copies are there to be chosen.
            auto* copies = names::Find<QSpinBox>(*dialog, names::kCopies);
            copiesShown = copies && copies->isVisibleTo(dialog);
            c.confirm ? dialog->accept() : dialog->reject();
        });
        const bool confirmed = dialog_.Execute();
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(confirmed, c.confirm);
        EXPECT_TRUE(toFile);
        EXPECT_FALSE(rangeOrSelection);
        EXPECT_TRUE(copiesShown);
        const TPrintChoices now = Printer().Choices();
        EXPECT_EQ(now.PrinterName, u"kilovue_pdf"_s);
        EXPECT_EQ(now.PrintToFile, c.toFileBefore);
        if (c.toFileBefore) {
            EXPECT_EQ(now.FileName, file);
            Printer().BeginDoc();
            Printer().Canvas().TextOut(200, 200, u"LIGNE"_s);
            Printer().EndDoc();
            EXPECT_EQ(PdfLines(file), QStringList{u"LIGNE"_s});
        }
    }
}

// Successive real dialogs of one letter window: each opens on the program's
// printer and its choices, never on what a cancelled dialog was left at,
// and shows nothing that its own user did not choose.
TEST_F(PrintDialogTest, RealDialogOpensOnTheProgramsChoicesEachTime) {
    UseTheRealDialog();
    struct Shown {
        QString queue;
        int copies = -1;
        bool reverse = true;
    };
    const struct {
        const char* name;
        Shown expected;  // as the dialog opens
        QString queue;   // chosen in it, if not empty
        int copies;      // chosen in it
        bool reverse;    // chosen in it
        bool confirm;
    } steps[] = {
        // The system's default with one copy, then changed and cancelled.
        {"default_then_cancelled",
         {u"kilovue_pdf"_s, 1, false},
         u"kilovue_margins"_s,
         3,
         true,
         false},
        {"same_again_confirmed_reversed", {u"kilovue_pdf"_s, 1, false}, {}, 2, true, true},
        // The page order is not kept: a new printer's is offered.
        {"copies_kept_order_not",
         {u"kilovue_pdf"_s, 2, false},
         u"kilovue_margins"_s,
         2,
         false,
         true},
        {"other_queue_kept", {u"kilovue_margins"_s, 2, false}, {}, 1, false, true},
    };
    ResetPrinter();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Shown shown;
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
            auto* copies = names::Find<QSpinBox>(*dialog, names::kCopies);
            auto* reverse = names::Find<QCheckBox>(*dialog, names::kReverse);
            if (printers && copies && reverse) {
                shown = {printers->currentText(), copies->value(), reverse->isChecked()};
                if (!step.queue.isEmpty())
                    printers->setCurrentIndex(printers->findText(step.queue));
                copies->setValue(step.copies);
                reverse->setChecked(step.reverse);
            }
            step.confirm ? dialog->accept() : dialog->reject();
        });
        const TPrintChoices before = Printer().Choices();
        EXPECT_EQ(dialog_.Execute(), step.confirm);
        EXPECT_EQ(shown.queue.toStdString(), step.expected.queue.toStdString());
        EXPECT_EQ(shown.copies, step.expected.copies);
        EXPECT_EQ(shown.reverse, step.expected.reverse);
        const TPrintChoices after = Printer().Choices();
        const QString queue = step.queue.isEmpty() ? before.PrinterName : step.queue;
        EXPECT_EQ(after.PrinterName.toStdString(),
                  (step.confirm ? queue : before.PrinterName).toStdString());
        EXPECT_EQ(after.Copies, step.confirm ? step.copies : before.Copies);
    }
}

// The real dialog: the queue with two-sided printing, 2 copies and
// two-sided on the long edge chosen in it; the job cupsd took says so.
TEST_F(PrintDialogTest, CopiesAndTwoSidedChosenInTheDialogReachTheJob) {
    UseTheRealDialog();
    bool answered = false;
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
        auto* copies = names::Find<QSpinBox>(*dialog, names::kCopies);
        auto* duplexLong = names::Find<QRadioButton>(*dialog, names::kDuplexLong);
        if (printers && copies && duplexLong) {
            printers->setCurrentIndex(printers->findText(u"kilovue_margins"_s));
            copies->setValue(2);
            answered = duplexLong->isEnabled();
            duplexLong->setChecked(true);
        }
        dialog->accept();
    });
    const int before = server->LastJob();
    PrintPage(u"LIGNE"_s);
    ASSERT_TRUE(answered) << "the dialog's printer, copies or two-sided controls are missing";
    const QString pdf = server->WaitForJobAfter(before);
    ASSERT_FALSE(pdf.isEmpty());
    const int job = server->LastJob();
    QString logged;
    for (const QString& line : server->PageLog())
        if (line.section(u' ', 2, 2) == QString::number(job)) logged = line;
    // "queue user job [date] total impressions copies sides title"
    const QStringList fields = logged.split(u' ');
    ASSERT_GE(fields.size(), 9) << logged.toStdString();
    EXPECT_EQ(fields[0], u"kilovue_margins"_s);
    EXPECT_EQ(fields[7], u"2"_s) << logged.toStdString();
    EXPECT_EQ(fields[8], u"two-sided-long-edge"_s) << logged.toStdString();
}

// The real dialog on the colour queue: the page order shown when it is
// confirmed, and the colour the printer is left in (Qt's dialog shows a
// queue's colour as its driver's option, which this queue's driver has
// not), are what the job asks the print system for (the queue is stopped
// so that the job waits with its attributes).
TEST_F(PrintDialogTest, OrderAndColourOfTheDialogReachTheJob) {
    UseTheRealDialog();
    auto run = [](const QString& program, const QStringList& arguments) {
        int code = 0;
        kilovue::testing::RunProgram(program, arguments, &code);
        return code == 0;
    };
    const struct {
        const char* name;
        bool reverse;
        const char* orderAttribute;
    } cases[] = {
        {"reversed", true, "outputorder (nameWithoutLanguage) = reverse"},
        {"in_order", false, "outputorder (nameWithoutLanguage) = normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPrinter();
        bool answered = false;
        bool colourShown = true;
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            auto* printers = names::Find<QComboBox>(*dialog, names::kPrinters);
            auto* reverse = names::Find<QCheckBox>(*dialog, names::kReverse);
            auto* colourGroup = names::Find<QWidget>(*dialog, names::kColorGroup);
            if (printers && reverse && colourGroup) {
                printers->setCurrentIndex(printers->findText(u"kilovue_pdf"_s));
                answered = !reverse->isHidden();
                colourShown = !colourGroup->isHidden();
                reverse->setChecked(c.reverse);
            }
            dialog->accept();
        });
        ASSERT_TRUE(run(u"cupsdisable"_s, {u"kilovue_pdf"_s}));
        PrintPage(u"LIGNE"_s);
        const QStringList attributes = server->WaitingJobAttributes(u"kilovue_pdf"_s);
        run(u"cancel"_s, {u"-a"_s, u"kilovue_pdf"_s});
        ASSERT_TRUE(run(u"cupsenable"_s, {u"kilovue_pdf"_s}));
        ASSERT_TRUE(answered) << "the dialog's order or colour controls are missing";
        EXPECT_FALSE(colourShown) << "Qt shows a colour choice for a queue: test it";
        ASSERT_FALSE(attributes.isEmpty()) << "no job waited";
        EXPECT_TRUE(attributes.contains(u"print-color-mode (keyword) = color"_s))
            << attributes.join(u'\n').toStdString();
        EXPECT_TRUE(attributes.contains(QString::fromLatin1(c.orderAttribute)))
            << attributes.join(u'\n').toStdString();
    }
}

// The real dialog with its options open, and its printer properties dialog
// with every tab shown, on the queues with and without a driver's
// two-sided option, as the program shows them (Qt's French catalogue
// loaded): no English text of the list is left.
TEST_F(PrintDialogTest, RealDialogAndItsPropertiesAreFrench) {
    UseTheRealDialog();
    QTranslator qtFrench;
    ASSERT_TRUE(qtFrench.load(u"qtbase_fr"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qtFrench);
    const QStringList english = {
        u"Printer Properties"_s,
        u"Advanced"_s,
        u"Double Sided Printing"_s,
        u"Off"_s,
        u"Long side binding"_s,
        u"Short side binding"_s,
        u"Job Options"_s,
        u"2-Sided Printing"_s,
        u"Long Edge"_s,
        u"Short Edge"_s,
        u"Resolution"_s,
        u"Print Quality"_s,
        u"Color Mode"_s,
        u"Media Size"_s,
        u"Page Size"_s,
        u"General"_s,
        u"Options Installed"_s,
        u"Draft"_s,
        u"High"_s,
        u"Grayscale"_s,
        u"Color"_s,
        u"Properties"_s,

        u"Print"_s,
        u"Cancel"_s,

        u"Paper"_s,
        u"Orientation"_s,
        u"Portrait"_s,
        u"Landscape"_s,

        u"Collate"_s,
        u"Reverse"_s,
        u"Duplex Printing"_s,
        u"None"_s,
        u"Long side"_s,
        u"Short side"_s,
        u"Color Mode"_s,
        u"Pages per sheet:"_s,
        u"Margins"_s,
        u"Printer"_s,
        u"Name:"_s,
        u"Location:"_s,
        u"Type:"_s,
        u"Output file:"_s,
    };
    for (const QString& queue : {u"kilovue_margins"_s, u"kilovue_pdf"_s}) {
        SCOPED_TRACE(queue.toStdString());
        ResetPrinter();
        Printer().SetChoices({queue, 1, false, QString()});
        QStringList shown;
        bool sawProperties = false;
        bool marginsHidden = false;
        kilovue::testing::PropertiesDialogAnswer properties([&](QDialog* dialog) {
            sawProperties = true;
            marginsHidden = true;
            for (const char* name : names::kMarginBoxes) {
                auto* margin = names::Find<QWidget>(*dialog, name);
                marginsHidden = marginsHidden && margin && !margin->isVisibleTo(dialog);
            }
            SaveTabs(*dialog, u"properties-"_s + queue);
            shown << ShownTexts(*dialog);
            dialog->reject();
        });
        const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains(QString::fromLatin1(names::kOptionsButtonText)))
                    button->click();
            SaveTabs(*dialog, u"print-"_s + queue);
            shown << ShownTexts(*dialog);
            if (auto* button = names::Find<QPushButton>(*dialog, names::kProperties)) {
                properties.Watch();
                button->click();  // returns once the properties dialog is closed
            }
            dialog->reject();
        });
        EXPECT_FALSE(dialog_.Execute());
        EXPECT_TRUE(sawProperties);
        EXPECT_TRUE(marginsHidden);
        QStringList left;
        for (const QString& text : shown)
            if (english.contains(text)) left << text;
        left.removeDuplicates();
        EXPECT_TRUE(left.isEmpty()) << "English: " << left.join(u" | "_s).toStdString()
                                    << "\nshown: " << shown.join(u" | "_s).toStdString();
    }
    QCoreApplication::removeTranslator(&qtFrench);
}

// Every widget of Qt's dialog that the program or these tests reach by name
// (qt_print_dialog_names.h) is there, of its type, on the Qt this runs on;
// so is the options button, by its text.
TEST_F(PrintDialogTest, QtsDialogStillHasTheWidgetsReachedByName) {
    UseTheRealDialog();
    QStringList missing;
    const kilovue::testing::PrintDialogAnswer answer([&](QPrintDialog* dialog) {
        const auto need = [&](bool found, const char* name) {
            if (!found) missing << QString::fromLatin1(name);
        };
        need(names::Find<QComboBox>(*dialog, names::kPrinters), names::kPrinters);
        need(names::Find<QWidget>(*dialog, names::kPrintRange), names::kPrintRange);
        for (const char* name : names::kPageRangeControls)
            need(names::Find<QWidget>(*dialog, name), name);
        need(names::Find<QSpinBox>(*dialog, names::kCopies), names::kCopies);
        need(names::Find<QCheckBox>(*dialog, names::kReverse), names::kReverse);
        need(names::Find<QRadioButton>(*dialog, names::kDuplexLong), names::kDuplexLong);
        need(names::Find<QWidget>(*dialog, names::kColorGroup), names::kColorGroup);
        need(names::Find<QRadioButton>(*dialog, names::kGrayscale), names::kGrayscale);
        bool options = false;
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            options =
                options || button->text().contains(QString::fromLatin1(names::kOptionsButtonText));
        need(options, names::kOptionsButtonText);
        dialog->reject();
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

}  // namespace
