#pragma once
// The program's boxes recorded instead of shown, for as long as the object
// lives: plain messages, error reports and the print dialog, which is
// answered as cancelled (only whether printing began counts).

#include <QString>
#include <QStringList>

#include "base/test_hook.h"
#include "platform/dialogs/error_report.h"
#include "platform/dialogs/message_box.h"
#include "platform/printing/print_dialog.h"

namespace kilovue::testing {

struct RecordedBoxes {
    QStringList messages;
    QStringList errors;
    int printDialogs = 0;

    const ScopedHook<void(const QString&)> messageHook{MessageHook(),
                                                       [this](const QString& s) { messages << s; }};
    const ScopedHook<void(const QString&)> reportHook{ErrorReportHook(),
                                                      [this](const QString& s) { errors << s; }};
    const ScopedHook<bool(TPrintChoices&)> dialogHook{TPrintDialog::ExecuteHook(),
                                                      [this](TPrintChoices&) {
                                                          ++printDialogs;
                                                          return false;
                                                      }};
};

}  // namespace kilovue::testing
