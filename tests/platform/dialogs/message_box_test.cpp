#include "platform/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <string>

#include "platform/dialogs/application_title.h"
#include "platform/dialogs/error_report.h"
#include "platform/widgets/client_size.h"

namespace kilovue {
namespace {

struct Seen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    int labelWidth = 0;
    QStringList buttons;
    bool hasPixmap = true;
    bool modal = false;
    QPoint centreOffset;
};

// Shows the real box, looks at it once it is up, then closes it with key.
Seen ShowAndClose(const QString& sentence, int key) {
    Seen seen;
    bool closedByKey = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.title = box->windowTitle();
        seen.modal = box->isModal();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) continue;
            seen.text = label->text();
            seen.format = label->textFormat();
            seen.labelWidth = label->width();
        }
        seen.hasPixmap = false;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->pixmap().isNull()) seen.hasPixmap = true;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) seen.buttons << b->text();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        seen.centreOffset = box->frameGeometry().center() - screen.center();
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        closedByKey = !box->isVisible();
        if (!closedByKey) box->reject();  // never leave the test hanging
    });
    ShowMessage(sentence);
    EXPECT_TRUE(closedByKey) << "key " << key << " did not close the box";
    return seen;
}

// Each key that closes the box: Return, Enter, Escape.
class MessageBoxKey : public ::testing::TestWithParam<int> {};

TEST_P(MessageBoxKey, PlainCaptionedCentredWithOneOk) {
    SetApplicationTitle(QStringLiteral("Kilovue"));
    const QString sentence = QStringLiteral("<b>Renseignez</b> le nom de l'enfant pour imprimer");
    const Seen seen = ShowAndClose(sentence, GetParam());
    EXPECT_EQ(seen.title, QStringLiteral("Kilovue"));
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.text, sentence);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_FALSE(seen.hasPixmap);
    EXPECT_LE(std::abs(seen.centreOffset.x()), 2);
    EXPECT_LE(std::abs(seen.centreOffset.y()), 2);
}

INSTANTIATE_TEST_SUITE_P(MessageBox, MessageBoxKey,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Qt::Key_Return:
                                     return std::string("return");
                                 case Qt::Key_Enter:
                                     return std::string("enter");
                                 default:
                                     return std::string("escape");
                             }
                         });

TEST(MessageBox, LongSentenceWrapsAtHalfTheScreen) {
    const QString sentence = QStringLiteral("Compléter les infos médecins avant ").repeated(20);
    const Seen seen = ShowAndClose(sentence, Qt::Key_Escape);
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    EXPECT_LE(seen.labelWidth, half);
    EXPECT_GT(seen.labelWidth, half / 2);
}

// Both boxes, each looked at by `look` while it is up.
void WithEachBox(const std::function<void(QDialog& box, const char* which)>& look) {
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        look(*box, "message box");
        box->reject();
    });
    ShowMessage(QStringLiteral("Renseignez le nom de l'enfant pour imprimer"));
    ErrorReportBox report(
        QStringLiteral("'abc' n'est pas une valeur en virgule flottante correcte."));
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    look(report, "error report");
}

// No maximize anywhere: on X11 the box asks for none and cannot be resized
// (the window manager then offers no maximize); on Wayland, where Qt's own
// title bar always has one, the box has no Qt decoration and its own title
// row holds one close button, which closes it.
TEST(BoxWindow, NoMaximizeControl) {
    int seen = 0;
    WithEachBox([&](QDialog& box, const char* which) {
        SCOPED_TRACE(which);
        ++seen;
        const Qt::WindowFlags flags = box.windowHandle()->flags();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
        QStringList tools;
        for (QToolButton* tool : box.findChildren<QToolButton*>()) tools << tool->accessibleName();
        if (OnWayland()) {
            EXPECT_TRUE(flags & Qt::FramelessWindowHint);
            ASSERT_EQ(tools, QStringList{QStringLiteral("Fermer")});
            auto* close = box.findChild<QToolButton*>();
            EXPECT_EQ(close->text(), QStringLiteral("\u00D7"));
            close->click();
            EXPECT_FALSE(box.isVisible());
            EXPECT_EQ(box.result(), QDialog::Rejected);
        } else {
            EXPECT_FALSE(flags & Qt::FramelessWindowHint);
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_TRUE(flags & Qt::WindowTitleHint);
            EXPECT_TRUE(tools.isEmpty());
            EXPECT_EQ(box.minimumSize(), box.maximumSize());
            EXPECT_EQ(box.size(), box.maximumSize());
        }
    });
    EXPECT_EQ(seen, 2);
}

// On Wayland a maximized box must take the compositor's size or the
// compositor ends the program: the box takes it, its contents keep their
// size at its top-left, and it comes back to its size once restored. Full
// screen leaves it its size. Elsewhere the box is fixed (above).
TEST(BoxWindow, TakesMaximizeAndFullScreenKeepingItsContents) {
    if (!OnWayland()) GTEST_SKIP() << "the compositor's states are tried on Wayland";
    int seen = 0;
    WithEachBox([&](QDialog& box, const char* which) {
        SCOPED_TRACE(which);
        ++seen;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QWidget* page = box.findChild<QWidget*>(QStringLiteral("kilovue-box-page"));
        ASSERT_NE(page, nullptr);
        const QSize size = box.size();
        const QRect contents = page->geometry();
        const QSize screen = box.screen()->availableGeometry().size();
        ASSERT_LT(size.width(), screen.width());

        box.setWindowState(Qt::WindowMaximized);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.width() > size.width(); }, 5000))
            << "the maximized box stays " << box.width() << " wide";
        EXPECT_EQ(page->geometry(), contents);

        box.setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.size() == size; }, 5000))
            << "the restored box is " << box.width() << "x" << box.height();

        box.setWindowState(Qt::WindowFullScreen);
        QTest::qWait(500);
        EXPECT_EQ(box.size(), size);
        EXPECT_EQ(page->geometry(), contents);
        box.setWindowState(Qt::WindowNoState);
        QTest::qWait(200);
        EXPECT_EQ(box.size(), size);
        EXPECT_TRUE(box.isVisible());
    });
    EXPECT_EQ(seen, 2);
}

TEST(MessageBox, HookRecordsInsteadOfShowing) {
    QStringList recorded;
    {
        const ScopedHook hook(MessageHook(),
                              [&](const QString& sentence) { recorded << sentence; });
        ShowMessage(QStringLiteral("Le fichier courrier.txt est introuvable"));
    }
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Le fichier courrier.txt est introuvable")});
}

// A screen reader reads a dialog's description when it opens, not the
// text view inside it: every message is the description, short or long.
struct ReadMessage {
    const char* name;
    const char* text;
};

class ErrorReportRead : public ::testing::TestWithParam<ReadMessage> {};

TEST_P(ErrorReportRead, TheMessageIsTheBoxsDescription) {
    const QString text = QString::fromUtf8(GetParam().text);
    ErrorReportBox box(text);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Description), text);
    EXPECT_EQ(box.Text(), text);
}

const ReadMessage kReadMessages[] = {
    {"short", "Mémoire insuffisante"},
    {"printer", "Aucune imprimante par défaut sélectionnée."},
    {"conversion", "'abc' n'est pas une valeur en virgule flottante correcte."},
};

INSTANTIATE_TEST_SUITE_P(Messages, ErrorReportRead, ::testing::ValuesIn(kReadMessages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kilovue
