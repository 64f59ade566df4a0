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
#include <QTimer>
#include <string>

#include "platform/dialogs/application_title.h"
#include "platform/dialogs/error_report.h"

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
