#pragma once
// The application's standard error report: a message box captioned with the
// application title, the error icon and one OK button, holding the error's
// message with a final period added when its last character sorts after "."
// in the user's collation (a letter, a digit, ")" ...).
//
// Handlers run their body through RunHandler, so an error stops the handler
// at the failing step, is reported, and never unwinds through Qt's frames.

#include <QDialog>
#include <QString>
#include <functional>

#include "base/test_hook.h"

class QTextEdit;
class QPushButton;

namespace kilovue {

QString WithFinalPeriod(const QString& message);

// The box itself. The message is plain text and shown whole: lines wrap
// at word boundaries and, inside a word longer than a line, anywhere. The
// box is as wide as the message up to half the screen and as high as the
// wrapped message up to the screen's available height; a longer message
// scrolls. Enter and Escape both close it. The box's accessible
// description is the message, so a screen reader says it when it opens.
class ErrorReportBox : public QDialog {
    Q_OBJECT

public:
    explicit ErrorReportBox(const QString& text, QWidget* parent = nullptr);

    QString Text() const;
    QTextEdit* TextView() const { return view_; }
    QPushButton* OkButton() const { return ok_; }
    bool HasErrorIcon() const { return hasIcon_; }

private:
    QTextEdit* view_;
    QPushButton* ok_;
    bool hasIcon_ = false;
};

// Shows the report (modal). Tests can replace the box with a recorder.
void ShowErrorReport(const QString& message);

// Stands in for the box: receives the text the box would show.
TestHook<void(const QString& shownText)>& ErrorReportHook();

// Runs body; a kilovue::Error (whole, NUL bytes included) or any other
// std::exception is reported, an exhausted memory (std::bad_alloc) as
// "Mémoire insuffisante".
void RunHandler(const std::function<void()>& body);

}  // namespace kilovue
