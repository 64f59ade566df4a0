#include "platform/dialogs/error_report.h"

#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "base/error.h"
#include "base/utf16.h"
#include "platform/dialogs/box_parts.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/utf16_view.h"

namespace kilovue {
TestHook<void(const QString& shownText)>& ErrorReportHook() {
    static TestHook<void(const QString& shownText)> hook;
    return hook;
}

QString WithFinalPeriod(const QString& message) {
    if (message.isEmpty()) return message;
    // The last character, whole even when it is a surrogate pair.
    const QString last = message.mid(static_cast<qsizetype>(Utf16LastCharStart(Utf16Of(message))));
    // The user's collation; the C locale has none of its own (it compares
    // bytes, which would put ")" before "."), so it collates like English.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    if (collator.compare(last, QStringLiteral(".")) > 0) return message + QLatin1Char('.');
    return message;
}

namespace {

// A read-only text view that looks like a label on `background`: it wraps
// inside long words, which a label cannot, and scrolls what the screen
// cannot hold.
void SetUpTextView(QTextEdit& view, const QString& text, const QColor& background) {
    view.setReadOnly(true);
    view.setFrameShape(QFrame::NoFrame);
    view.setLineWrapMode(QTextEdit::WidgetWidth);
    view.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view.setFocusPolicy(Qt::NoFocus);
    view.viewport()->setAutoFillBackground(false);
    QPalette colours = view.palette();
    colours.setColor(QPalette::Base, background);
    view.setPalette(colours);
    view.setAcceptRichText(false);
    // The windows' own font, not the toolkit's default.
    view.setFont(MsSansSerif(11));
    view.setPlainText(text);
    view.setAccessibleName(text);
}

// Sizes the view of the box laid out by `layout`, whose last row holds
// `ok`. The width: the longest line, up to half of `area`. The height: the
// text laid out at that width, as the view lays it out, up to what `area`
// leaves beside the rest of the box; the view scrolls the rest.
void FitViewToText(QTextEdit& view, const QString& text, const QVBoxLayout& layout,
                   const QPushButton& ok, QRect area) {
    QTextDocument measure;
    measure.setDefaultFont(view.font());
    measure.setDocumentMargin(view.document()->documentMargin());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(wrapping);
    measure.setPlainText(text);
    const int frame = 2 * view.frameWidth();
    const int width = std::min(static_cast<int>(std::ceil(measure.idealWidth())) + frame + 2,
                               std::max(area.width() / 2, 1));
    view.setFixedWidth(width);
    measure.setTextWidth(width - frame);
    const int wanted = static_cast<int>(std::ceil(measure.size().height())) + frame + 2;
    const int chrome = layout.contentsMargins().top() + layout.contentsMargins().bottom() +
                       layout.spacing() + ok.parentWidget()->sizeHint().height();
    // The title bar and frame the window manager adds, guessed generously.
    constexpr int kWindowFrame = 40;
    view.setFixedHeight(std::clamp(wanted, 1, std::max(area.height() - chrome - kWindowFrame, 1)));
}

}  // namespace

ErrorReportBox::ErrorReportBox(const QString& text, QWidget* parent)
    : QDialog(parent), view_(new QTextEdit(this)), ok_(nullptr) {
    QWidget& page = SetUpBox(*this);
    const QRect area = BoxArea();

    auto* icon = new QLabel(this);
    const QIcon critical = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(critical.pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    icon->setAccessibleName(QStringLiteral("Erreur"));
    hasIcon_ = !critical.isNull();

    SetUpTextView(*view_, text, palette().color(QPalette::Window));

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(view_, 1);
    auto* layout = new QVBoxLayout(&page);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(row);
    ok_ = AddOkButton(*this, *layout);

    FitViewToText(*view_, text, *layout, *ok_, area);
    CentreBox(*this, *ok_);
    // A screen reader reads a dialog's description when it opens; the text
    // view alone, not being a label, would go unread.
    setAccessibleDescription(text);
}

QString ErrorReportBox::Text() const { return view_->toPlainText(); }

void ShowErrorReport(const QString& message) {
    const QString text = WithFinalPeriod(message);
    if (ErrorReportHook()) {
        ErrorReportHook()(text);
        return;
    }
    ErrorReportBox box(text, QApplication::activeWindow());
    box.exec();
}

void RunHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const Error& e) {
        // The whole message, past any NUL byte the quoted text holds.
        const std::string& message = e.Message();
        ShowErrorReport(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    } catch (const std::bad_alloc&) {
        // The library's own text is English and says nothing to the user.
        ShowErrorReport(QStringLiteral("M\u00e9moire insuffisante"));
    } catch (const std::exception& e) {
        ShowErrorReport(QString::fromUtf8(e.what()));
    }
}

}  // namespace kilovue
