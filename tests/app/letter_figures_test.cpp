// The letter's figures come from the main window as it stands when
// "Imprimer" is pressed: the two windows as start-up wires them. The print
// system is the program's own: none at all (KILOVUE_PRINT_SERVER=none, so
// there is no default printer), or a private cupsd whose default queue
// takes PDFs (KILOVUE_PRINT_SERVER=pdf, needs root).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/startup.h"
#include "assessment/window/main_window.h"
#include "letter/core/letter_module.h"
#include "letter/window/letter_window.h"
#include "platform/dialogs/error_report.h"
#include "platform/dialogs/message_box.h"
#include "platform/printing/print_dialog.h"
#include "platform/widgets/captioned_edit.h"
#include "platform/widgets/memo.h"
#include "printing_test.h"
#include "recorded_boxes.h"
#include "temp_dir.h"

using namespace Qt::StringLiterals;

namespace {

using kilovue::testing::PrintServer;

bool WithAPrinter() {
    const char* kind = std::getenv("KILOVUE_PRINT_SERVER");
    return kind && std::string(kind) == "pdf";
}

[[maybe_unused]] const bool started = kilovue::testing::StartPrintServer(
    WithAPrinter() ? PrintServer::Kind::Pdf : PrintServer::Kind::None);

const std::string kSevenLines =
    "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\nN\xb0 01 02\r\n";

// Start-up with the program in a temporary folder whose files each test
// writes before the windows exist; the boxes are recorded, the print dialog
// is cancelled.
class LetterFigures : public ::testing::Test {
protected:
    void SetUp() override {
        const PrintServer* server = kilovue::testing::ProgramPrintServer().get();
        ASSERT_NE(server, nullptr);
        if (!server->Started()) GTEST_SKIP() << server->Problem().toStdString();
        ResetPrinter();
        kilovue::ResetLetterModule();
        dir.Write("entete.txt", kSevenLines);
        kilovue::InitialiseRunTime();
        kilovue::CreateWindows();
    }
    void TearDown() override { kilovue::DestroyWindows(); }

    kilovue::testing::TempDir dir;
    QStringList messages;
    QStringList errors;
    int printDialogs = 0;
    const kilovue::ScopedHook<std::string()> exeHook{kilovue::ExecutablePathHook(),
                                                     [this] { return dir.Dir() + "kilovue"; }};
    const kilovue::ScopedHook<void(const QString&)> messageHook{
        kilovue::MessageHook(), [this](const QString& s) { messages << s; }};
    const kilovue::ScopedHook<void(const QString&)> reportHook{
        kilovue::ErrorReportHook(), [this](const QString& s) { errors << s; }};
    const kilovue::ScopedHook<bool(TPrintChoices&)> dialogHook{TPrintDialog::ExecuteHook(),
                                                               [this](TPrintChoices&) {
                                                                   ++printDialogs;
                                                                   return false;
                                                               }};
};

TEST_F(LetterFigures, ImprimerComposesFromFilesAndTheMainWindow) {
    std::string longLine;
    for (int i = 0; i < 40; ++i) longLine += "mot" + std::to_string(i) + " ";
    dir.Write("courrier.txt", "Cher confr\xe8re,\r\n" + longLine + "\r\n");
    TForm2& f = *Form2;
    f.ProLabelEdit7->SetText(u"Lucie"_s);
    f.ProLabelEdit8->SetText(u"Bernard"_s);
    Form1->editpb->setText(u"3500"_s);
    Form1->editpa->setText(u"3200"_s);
    Form1->IAeverButton2Click();            // "Calculer"
    Form1->RadioButton2->setChecked(true);  // changed after the computation

    f.IAeverButton2Click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QStringList lines = f.Memo1->Lines();
    ASSERT_GT(lines.size(), 30) << "the long body line was not wrapped";
    EXPECT_EQ(lines[0], u"Dr. Jean Martin"_s);
    EXPECT_EQ(lines[4], QStringLiteral("Tél: N° 01 02"));
    EXPECT_EQ(lines[7], u"              Enfant Lucie Bernard"_s);
    EXPECT_EQ(lines[10], QStringLiteral("Cher confrère,"));
    EXPECT_TRUE(lines[11].startsWith(u"mot0 mot1 "_s));
    EXPECT_TRUE(lines[11].endsWith(u' '));
    const qsizetype n = lines.size() - 28;
    EXPECT_EQ(lines[12 + n], u"Poids de base : 3500 Kg"_s);
    EXPECT_EQ(lines[13 + n], QStringLiteral("Poids mesuré : 3200 Kg"));
    EXPECT_EQ(lines[14 + n], u"Soit, 300.00 Kg de perdu."_s);
    EXPECT_EQ(lines[15 + n], QStringLiteral("Ce qui équivaut à 8.57 % de son poids de base."));
    EXPECT_EQ(lines[18 + n], u"  1% -----> 3465 Kg"_s);
    EXPECT_EQ(lines[27 + n], u" 10% -----> 3150 Kg"_s);
    EXPECT_EQ(kilovue::WeightUnitText(), "Kg");
    // Then printing: with a default printer the dialog is shown (and
    // cancelled here); without one it is refused before it shows, the
    // standard error report says so, and the page's frame is not touched.
    if (WithAPrinter()) {
        EXPECT_EQ(printDialogs, 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    } else {
        EXPECT_EQ(printDialogs, 0);
        EXPECT_EQ(errors,
                  QStringList{QStringLiteral("Aucune imprimante par défaut sélectionnée.")});
        const TRect frame = kilovue::Imprime().PageFrame;
        EXPECT_EQ(frame.Left, 0);
        EXPECT_EQ(frame.Top, 0);
        EXPECT_EQ(frame.Right, 0);
        EXPECT_EQ(frame.Bottom, 0);
    }
}

TEST_F(LetterFigures, MainWindowNeverComputedThenAfterEffacer) {
    dir.Write("courrier.txt", "");  // one empty body line: 29 lines
    TForm2& f = *Form2;
    f.IAeverButton2Click();
    QStringList lines = f.Memo1->Lines();
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[13], u"Poids de base :  g."_s);
    EXPECT_EQ(lines[15], u"Soit,  g. de perdu."_s);
    EXPECT_EQ(lines[16], QStringLiteral("Ce qui équivaut à % de son poids de base."));
    EXPECT_EQ(lines[19], u"  1% ----->  g."_s);

    Form1->editpb->setText(u"3500"_s);
    Form1->editpa->setText(u"3200"_s);
    Form1->IAeverButton2Click();  // "Calculer"
    Form1->IAeverButton3Click();  // "Effacer" keeps the weight lost
    f.IAeverButton2Click();
    lines = f.Memo1->Lines();
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[13], u"Poids de base :  g."_s);
    EXPECT_EQ(lines[15], u"Soit, 300.00 g. de perdu."_s);
    EXPECT_EQ(lines[16], QStringLiteral("Ce qui équivaut à 0% de son poids de base."));
    EXPECT_EQ(lines[28], u" 10% ----->  g."_s);
}

}  // namespace
