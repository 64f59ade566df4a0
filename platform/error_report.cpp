#include "platform/error_report.h"

#include <QCollator>
#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <new>

#include "base/error.h"
#include "base/utf16.h"
#include "platform/application.h"

namespace kilovue {
TestHook<void(const QString& shownText)>& ErrorReportHook() {
    static TestHook<void(const QString& shownText)> hook;
    return hook;
}

QString WithFinalPeriod(const QString& message) {
    if (message.isEmpty()) return message;
    // The last character, whole even when it is a surrogate pair.
    const QString last = message.mid(static_cast<qsizetype>(Utf16LastCharStart(std::u16string_view(
        QStringView(message).utf16(), static_cast<std::size_t>(message.size())))));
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
    if (ErrorReportHook()) {
        ErrorReportHook()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void RunHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        // The library's own text is English and says nothing to the user.
        ShowErrorReport(QStringLiteral("M\u00e9moire insuffisante"));
    } catch (const std::exception& e) {
        ShowErrorReport(QString::fromUtf8(e.what()));
    }
}

}  // namespace kilovue
