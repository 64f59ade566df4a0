// The start-up sequence under the regional decimal symbol named by
// KILOVUE_EXPECT_SEPARATOR: the symbol is read, saved by the main window
// and replaced by "." for the whole run; "Quitter" restores it, closing the
// window does not. The error report is captioned with the application title.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <new>
#include <string>

#include "assessment/core/decimal_separator.h"
#include "assessment/window/main_window.h"
#include "letter/window/letter_window.h"
#include "platform/dialogs/error_report.h"
#include "platform/regional/regional_settings.h"

namespace kilovue {
namespace {

// The expected symbol is the first byte of KILOVUE_EXPECT_SEPARATOR, so the same tests check
// whichever regional symbol the environment has.
char ExpectedSeparator() { return qgetenv("KILOVUE_EXPECT_SEPARATOR").at(0); }

// Each test gets a fresh run time and both windows. The report hook comes after CreateWindows and
// goes before DestroyWindows, so reports_ holds only what the test body raises.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitialiseRunTime();
        CreateWindows();
        reportHook_.emplace(ErrorReportHook(), [this](const QString& text) { reports_ << text; });
    }
    void TearDown() override {
        reportHook_.reset();
        DestroyWindows();
    }
    // Fills the base and measured weights, then runs the "Calculer" handler.
    void Calculate(const char* base, const char* measured) {
        Form1->editpb->setText(QString::fromUtf8(base));
        Form1->editpa->setText(QString::fromUtf8(measured));
        Form1->IAeverButton2Click();
    }
    QStringList reports_;
    // Held in an optional so that it is built and destroyed at chosen points in SetUp and
    // TearDown, not with the fixture.
    std::optional<ScopedHook<void(const QString&)>> reportHook_;
};

TEST_F(StartupTest, RegionalSymbolIsSavedAndPointIsForced) {
    EXPECT_EQ(ReadRegionalDecimalSeparator(), ExpectedSeparator());
    EXPECT_EQ(SavedDecimalSeparator(), ExpectedSeparator());
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
    ASSERT_NE(Form2, nullptr);
    EXPECT_FALSE(Form2->isVisible());

    // Worked numbers: 3.5 x 0.99 = 3.465, 3.5 - 3.29 = 0.21, and 0.21 / 3.5 = 6.00 %. Each is
    // printed with '.', whatever the regional symbol.
    Calculate("3.5", "3.29");
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
    EXPECT_EQ(Form1->l1->text(), QStringLiteral("3.465"));
    EXPECT_EQ(Form1->StaticText1->text(), QStringLiteral("0.21"));
    EXPECT_EQ(Form1->labpour->text(), QStringLiteral("6.00 %"));

    // A comma is refused even where it is the regional symbol, because the process separator is
    // '.' for the whole run. Exactly one report quotes the typed text.
    Calculate("3,5", "3");
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_.at(0),
              QStringLiteral("'3,5' n'est pas une valeur en virgule flottante correcte."));
}

TEST_F(StartupTest, QuitterRestoresTheSavedSeparator) {
    // "Quitter" (IAeverButton4Click) puts the saved regional symbol back as the process separator.
    Form1->IAeverButton4Click();
    EXPECT_EQ(ProcessDecimalSeparator(), ExpectedSeparator());
}

TEST_F(StartupTest, ClosingTheMainWindowOtherwiseKeepsThePoint) {
    Form1->show();
    // close() alone leaves in place the '.' forced at start-up.
    Form1->close();
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

TEST(ErrorReport, RealBoxHasTheTitleTheIconAndTheFinalPeriod) {
    InitialiseRunTime();
    CreateWindows();
    QString title, text;
    bool icon = false;
    int buttons = 0;
    QFont shownFont;
    // The real box runs a modal loop inside IAeverButton2Click. This zero-delay timer fires within
    // that loop, reads the active modal box and closes it, so the click returns and the captured
    // values can be checked afterwards.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<ErrorReportBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->Text();
        icon = box->HasErrorIcon();
        const auto* view = box->findChild<QTextEdit*>();
        ASSERT_NE(view, nullptr);
        shownFont = view->document()->defaultFont();
        buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
        // Return presses the box's single button and ends the modal loop.
        QTest::keyClick(box, Qt::Key_Return);
    });
    Form1->editpb->setText(QStringLiteral("abc"));
    Form1->IAeverButton2Click();
    EXPECT_EQ(title, QStringLiteral("Kilovue"));
    EXPECT_EQ(text, QStringLiteral("'abc' n'est pas une valeur en virgule flottante correcte."));
    EXPECT_TRUE(icon);
    EXPECT_EQ(buttons, 1);
    // The text is in the window's font.
    EXPECT_EQ(shownFont.families(), Form1->font().families());
    EXPECT_EQ(shownFont.pixelSize(), Form1->font().pixelSize());
    EXPECT_FALSE(shownFont.bold());

    // A NUL byte typed in the weight: the box holds the whole message.
    const QString nul = QStringLiteral("35") + QChar(u'\0') + QStringLiteral("00");
    // Same read-and-close pattern, closed by accept(). The expected text keeps the NUL and the two
    // digits after it, so a message cut at the zero would not match.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<ErrorReportBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->Text();
        box->accept();
    });
    Form1->editpb->setText(nul);
    Form1->IAeverButton2Click();
    EXPECT_EQ(text, QLatin1Char('\'') + nul +
                        QStringLiteral("' n'est pas une valeur en virgule flottante correcte."));
    DestroyWindows();
}

// A weight of 250 letters, and one of 20000: the box shows the whole
// message, closing quote and period included, half the screen wide and
// wrapped inside the long word (nothing runs past the box's right edge),
// never larger than the screen; what the screen cannot hold scrolls.
class LongWord : public ::testing::TestWithParam<int> {};

// Each run creates and destroys its own windows. The box is measured against the primary screen's
// available area, which excludes panels reserved by the desktop.
TEST_P(LongWord, WrapsAndTheBoxFitsTheScreen) {
    const int letters = GetParam();
    InitialiseRunTime();
    CreateWindows();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString typed(letters, QLatin1Char('a'));
    const QString expected =
        QLatin1Char('\'') + typed +
        QStringLiteral("' n'est pas une valeur en virgule flottante correcte.");
    QString shown;
    bool fits = false, wraps = false, scrolls = false;
    int viewWidth = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<ErrorReportBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->Text();
        // frameGeometry includes the window frame, so the whole box, title bar too, must lie
        // inside the available area.
        fits = area.contains(box->frameGeometry());
        QTextEdit* view = box->TextView();
        // Wrapped: more lines than paragraphs, none wider than the view.
        wraps = view->document()->size().height() > 2 * view->fontMetrics().lineSpacing() &&
                view->document()->idealWidth() <= view->viewport()->width();
        // The scroll bar's range is above zero only when the text is taller than the view.
        scrolls = view->verticalScrollBar()->maximum() > 0;
        viewWidth = view->width();
        box->accept();
    });
    Form1->editpb->setText(typed);
    Form1->IAeverButton2Click();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(wraps);
    // Only the 20000-letter word needs more height than the screen gives; 250 letters show without
    // scrolling.
    EXPECT_EQ(scrolls, letters == 20000);
    EXPECT_EQ(viewWidth, area.width() / 2) << "a long message takes half the screen's width";
    DestroyWindows();
}

INSTANTIATE_TEST_SUITE_P(ErrorReport, LongWord, ::testing::Values(250, 20000),
                         [](const auto& info) { return std::to_string(info.param) + "_letters"; });

// Qt's own texts are French: the edit boxes' context menu and the print
// dialog, whatever the session's language (LANG=C here).
TEST(QtTexts, ContextMenuAndPrintDialogInFrench) {
    InitialiseRunTime();
    CreateWindows();
    // Every later check depends on Qt's French translation, so the test stops here if it cannot be
    // loaded.
    ASSERT_TRUE(LoadQtTranslation());
    // The edit box pops its menu up and returns.
    Form1->show();
    QLineEdit* edit = Form1->editpb;
    // A mouse-reason context event at local (5, 5), with the matching global position, as a right
    // click sends.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QStringList menu;
    for (QAction* action : popup->actions())
        menu << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    popup->close();
    for (const char* word :
         {"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"})
        EXPECT_TRUE(menu.contains(QString::fromUtf8(word)))
            << word << " in " << menu.join(u'|').toStdString();

    QPrintDialog dialog;
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    QStringList texts;
    // The 100 ms delay lets exec() build and show the dialog before its labels, buttons and group
    // titles are read. reject() then ends exec().
    QTimer::singleShot(100, qApp, [&] {
        texts << dialog.windowTitle();
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
            if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        }
        dialog.reject();
    });
    dialog.exec();
    // '&' is removed from the joined texts so that mnemonics cannot split words such as
    // "Imprimer".
    const QString all = texts.join(u'|').remove(QLatin1Char('&'));
    for (const char* word : {"Imprimer", "Imprimante", "Copies", "Annuler"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(word))) << word << " in " << all.toStdString();
    // No English printer wording is left among the collected texts.
    EXPECT_FALSE(all.contains(QStringLiteral("Printer"))) << all.toStdString();
    DestroyWindows();
}

TEST(ErrorReport, ExhaustedMemoryIsSaidInFrench) {
    QStringList shown;
    const ScopedHook hook(ErrorReportHook(), [&](const QString& text) { shown << text; });
    // RunHandler turns the std::bad_alloc thrown by the callable into exactly one report, whose
    // French text the hook receives.
    RunHandler([] { throw std::bad_alloc(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Mémoire insuffisante.")});
}

// A period is added after '2' or ')' but not after '.' or ','. An empty text stays empty.
TEST(ErrorReport, PeriodOnlyAfterCharactersThatSortAfterThePoint) {
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("Erreur E/S 112")), QStringLiteral("Erreur E/S 112."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("fin (note)")), QStringLiteral("fin (note)."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("déjà.")), QStringLiteral("déjà."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("liste,")), QStringLiteral("liste,"));
    EXPECT_EQ(WithFinalPeriod(QString()), QString());
}

}  // namespace
}  // namespace kilovue
