#pragma once
// What a GoogleTest program that prints shares: its one private print
// server, and a fixture whose print dialog the test answers.
//
// libcups reads CUPS_SERVER once, so the server starts before the first
// test (with the program's printing font registered, as at start-up) and
// stops after the last. Once, at namespace scope:
//
//   [[maybe_unused]] const bool started =
//       kilovue::testing::StartPrintServer(kilovue::testing::PrintServer::Kind::Pdf);

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/test_hook.h"
#include "platform/fonts/fonts.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/printer.h"
#include "print_server.h"

namespace kilovue::testing {

// The program's print server; null outside the tests.
inline std::unique_ptr<PrintServer>& ProgramPrintServer() {
    static std::unique_ptr<PrintServer> server;
    return server;
}

class PrintServerEnvironment : public ::testing::Environment {
public:
    explicit PrintServerEnvironment(PrintServer::Kind kind) : kind_(kind) {}
    void SetUp() override {
        kilovue::RegisterFonts();
        ProgramPrintServer() = std::make_unique<PrintServer>(kind_);
    }
    void TearDown() override { ProgramPrintServer().reset(); }

private:
    PrintServer::Kind kind_;
};

// Registers the program's server of that kind (GoogleTest owns the
// environment); true.
inline bool StartPrintServer(PrintServer::Kind kind) {
    ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment(kind));
    return true;
}

// Each test starts on a new program-wide printer, on the server's default
// queue, with the print dialog confirmed as it opens until Answer says
// otherwise. Skipped when the server could not be started.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = ProgramPrintServer().get();
        ASSERT_NE(server, nullptr) << "no StartPrintServer in this program";
        if (!server->Started()) GTEST_SKIP() << server->Problem().toStdString();
        ResetPrinter();
        Answer([](TPrintChoices&) { return true; });
    }
    void TearDown() override { dialogHook_.reset(); }

    // The print dialog answered by answer, until the next call.
    void Answer(std::function<bool(TPrintChoices&)> answer) {
        dialogHook_.reset();
        dialogHook_.emplace(TPrintDialog::ExecuteHook(), std::move(answer));
    }
    // Qt's real print dialog from now on.
    void UseTheRealDialog() { dialogHook_.reset(); }

    // What "Imprimer" asks of the printer, with one line for a letter: the
    // print dialog, then, once it is confirmed, a page with text where the
    // letter's first line goes.
    void PrintPage(const QString& text) {
        if (!dialog_.Execute()) return;
        TPrinter& printer = Printer();
        printer.BeginDoc();
        printer.Canvas().TextOut(200, 200, text);
        printer.EndDoc();
    }

    PrintServer* server = nullptr;
    TPrintDialog dialog_;
    QTemporaryDir files_;

private:
    std::optional<kilovue::ScopedHook<bool(TPrintChoices&)>> dialogHook_;
};

}  // namespace kilovue::testing
