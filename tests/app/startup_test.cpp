// The start-up sequence under the regional decimal symbol named by
// KILOVUE_EXPECT_SEPARATOR: the symbol is read, saved by the main window
// and replaced by "." for the whole run; "Quitter" restores it, closing the
// window does not. The error report is captioned with the application title.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <new>

#include "assessment/core/decimal_separator.h"
#include "assessment/window/main_window.h"
#include "letter/window/letter_window.h"
#include "platform/error_report.h"
#include "platform/regional_settings.h"

namespace kilovue {
namespace {

char ExpectedSeparator() { return qgetenv("KILOVUE_EXPECT_SEPARATOR").at(0); }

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
    void Calculate(const char* base, const char* measured) {
        Form1->editpb->setText(QString::fromUtf8(base));
        Form1->editpa->setText(QString::fromUtf8(measured));
        Form1->IAeverButton2Click();
    }
    QStringList reports_;
    std::optional<ScopedHook<void(const QString&)>> reportHook_;
};

TEST_F(StartupTest, RegionalSymbolIsSavedAndPointIsForced) {
    EXPECT_EQ(ReadRegionalDecimalSeparator(), ExpectedSeparator());
    EXPECT_EQ(SavedDecimalSeparator(), ExpectedSeparator());
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
    ASSERT_NE(Form2, nullptr);
    EXPECT_FALSE(Form2->isVisible());

    Calculate("3.5", "3.29");
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
    EXPECT_EQ(Form1->l1->text(), QStringLiteral("3.465"));
    EXPECT_EQ(Form1->StaticText1->text(), QStringLiteral("0.21"));
    EXPECT_EQ(Form1->labpour->text(), QStringLiteral("6.00 %"));

    Calculate("3,5", "3");
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_.at(0),
              QStringLiteral("'3,5' n'est pas une valeur en virgule flottante correcte."));
}

TEST_F(StartupTest, QuitterRestoresTheSavedSeparator) {
    Form1->IAeverButton4Click();
    EXPECT_EQ(ProcessDecimalSeparator(), ExpectedSeparator());
}

TEST_F(StartupTest, ClosingTheMainWindowOtherwiseKeepsThePoint) {
    Form1->show();
    Form1->close();
    EXPECT_EQ(ProcessDecimalSeparator(), '.');
}

TEST(ErrorReport, RealBoxHasTheTitleTheIconAndTheFinalPeriod) {
    InitialiseRunTime();
    CreateWindows();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->accept();
    });
    Form1->editpb->setText(QStringLiteral("abc"));
    Form1->IAeverButton2Click();
    EXPECT_EQ(title, QStringLiteral("Kilovue"));
    EXPECT_EQ(text, QStringLiteral("'abc' n'est pas une valeur en virgule flottante correcte."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    DestroyWindows();
}

TEST(ErrorReport, ExhaustedMemoryIsSaidInFrench) {
    QStringList shown;
    const ScopedHook hook(ErrorReportHook(), [&](const QString& text) { shown << text; });
    RunHandler([] { throw std::bad_alloc(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("M\u00e9moire insuffisante.")});
}

TEST(ErrorReport, PeriodOnlyAfterCharactersThatSortAfterThePoint) {
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("Erreur E/S 112")), QStringLiteral("Erreur E/S 112."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("fin (note)")), QStringLiteral("fin (note)."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("déjà.")), QStringLiteral("déjà."));
    EXPECT_EQ(WithFinalPeriod(QStringLiteral("liste,")), QStringLiteral("liste,"));
    EXPECT_EQ(WithFinalPeriod(QString()), QString());
}

}  // namespace
}  // namespace kilovue
