// The print dialog on a system without a printer: a print server without
// any queue (KILOVUE_PRINT_SERVER=empty), or no print server at all (the
// default). The error comes before any dialog, and nothing is printed.
// "Imprimer" itself on such a system: tests/app/letter_figures_test.cpp.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <cstdlib>
#include <string>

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

TEST(NoPrinter, TheDialogReportsTheMissingDefaultPrinterBeforeShowing) {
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

    TPrintDialog dialog;
    // Twice: the first failure leaves nothing behind that changes the second.
    bool confirmed = false;
    for (int press = 0; press < 2; ++press)
        kilovue::RunHandler([&] { confirmed = dialog.Execute() || confirmed; });

    EXPECT_EQ(reports, QStringList(2, u"Aucune imprimante par défaut sélectionnée."_s));
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(Printer().Printing());
    // Nothing reached a spool either.
    EXPECT_TRUE(QDir(server.Dir() + u"/spool"_s).entryList({u"d*"_s}, QDir::Files).isEmpty());
}

}  // namespace
