#pragma once
// The application's standard error report: a message box captioned with the
// application title, the error icon and one OK button, holding the error's
// message with a final period added when its last character sorts after "."
// in the user's collation (a letter, a digit, ")" ...).
//
// Handlers run their body through RunHandler, so an error stops the handler
// at the failing step, is reported, and never unwinds through Qt's frames.

#include <QString>
#include <functional>

#include "base/test_hook.h"

class QWidget;

namespace kilovue {

QString WithFinalPeriod(const QString& message);

// Shows the report (modal). Tests can replace the box with a recorder.
void ShowErrorReport(const QString& message);

// Stands in for the box: receives the text the box would show.
TestHook<void(const QString& shownText)>& ErrorReportHook();

// Runs body; a kilovue::Error or any other std::exception is reported, an
// exhausted memory (std::bad_alloc) as "Mémoire insuffisante".
void RunHandler(const std::function<void()>& body);

}  // namespace kilovue
