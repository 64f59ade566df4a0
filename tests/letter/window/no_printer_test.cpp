// "Imprimer" on a system without a printer: a print server without any
// queue (KILOVUE_PRINT_SERVER=empty), or no print server at all (the
// default). The error comes before any dialog, and nothing is printed.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <cstdlib>

#include "letter/core/letter_module.h"
#include "letter/window/letter_printing.h"
#include "platform/dialogs/error_report.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/printer.h"
#include "print_server.h"

using namespace Qt::Literals::StringLiterals;
using kilovue::testing::PrintServer;

namespace {

PrintServer::Kind KindFromEnvironment() {
    const char* kind = std::getenv("KILOVUE_PRINT_SERVER");
    return kind && std::string(kind) == "empty" ? PrintServer::Kind::Empty
                                                : PrintServer::Kind::None;
}

TEST(NoPrinter, ImprimerReportsTheMissingDefaultPrinterBeforeAnyDialog) {
    PrintServer server(KindFromEnvironment());
    if (!server.Started()) GTEST_SKIP() << server.Problem().toStdString();
    ResetPrinter();
    int shown = 0;
    const kilovue::ScopedHook dialogHook(TPrintDialog::ExecuteHook(), [&](TPrintChoices&) {
        ++shown;
        return true;
    });
    QStringList reports;
    const kilovue::ScopedHook reportHook(kilovue::ErrorReportHook(),
                                         [&](const QString& text) { reports << text; });
    const TRect frameBefore = kilovue::Imprime().PageFrame;

    TPrintDialog dialog;
    // Twice: the first failure leaves nothing behind that changes the second.
    for (int press = 0; press < 2; ++press)
        kilovue::RunHandler([&] { kilovue::PrintLetter(dialog, {u"LIGNE"_s}); });

    EXPECT_EQ(reports, QStringList(2, u"Aucune imprimante par défaut sélectionnée."_s));
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(kilovue::Imprime().PageFrame.Right, frameBefore.Right);
    // Nothing reached a spool either.
    EXPECT_TRUE(QDir(server.Dir() + u"/spool"_s).entryList({u"d*"_s}, QDir::Files).isEmpty());
}

}  // namespace
