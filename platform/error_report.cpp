#include "platform/error_report.h"

#include <QCollator>
#include <QLocale>
#include <QMessageBox>
#include <exception>

#include "assessment/error.h"
#include "platform/application.h"

namespace kilovue {
namespace {
ErrorReportHook& Hook() {
    static ErrorReportHook hook;
    return hook;
}
}  // namespace

QString WithFinalPeriod(const QString& message) {
    if (message.isEmpty()) return message;
    // The last character, whole even when it is a surrogate pair.
    qsizetype start = message.size() - 1;
    if (start > 0 && message.at(start).isLowSurrogate() && message.at(start - 1).isHighSurrogate())
        --start;
    const QString last = message.mid(start);
    // The user's collation; the C locale has none of its own (it compares
    // bytes, which would put ")" before "."), so it collates like English.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    if (collator.compare(last, QStringLiteral(".")) > 0) return message + QLatin1Char('.');
    return message;
}

void ShowErrorReport(const QString& message) {
    const QString text = WithFinalPeriod(message);
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorReportHook SetErrorReportHook(ErrorReportHook hook) {
    ErrorReportHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void RunHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ShowErrorReport(QString::fromUtf8(e.what()));
    }
}

}  // namespace kilovue
