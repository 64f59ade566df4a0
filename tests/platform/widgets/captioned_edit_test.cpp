#include "platform/widgets/captioned_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

class ProLabelEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 120);
        field = new TProLabelEdit(window.get());
        field->setGeometry(16, 40, 250, 21);
        field->SetCaption(QStringLiteral("Nom"));
        other = new QLineEdit(window.get());
        other->setGeometry(16, 80, 100, 21);
    }
    void Show(QWidget* w) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    std::unique_ptr<QWidget> window;
    TProLabelEdit* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(ProLabelEditTest, LayoutAndCaption) {
    Show(window.get());              // a hidden widget is resized only once shown
    field->SetLabelColor(11031039);  // a 24-bit colour value: red 255, green 81, blue 168
    EXPECT_EQ(field->LabelColor(), QColor(255, 81, 168));
    EXPECT_EQ(field->Edit()->geometry(), QRect(100, 0, 150, 21));
    field->SetGap(4);
    EXPECT_EQ(field->Edit()->geometry(), QRect(104, 0, 146, 21));
    field->resize(300, 21);
    EXPECT_EQ(field->Edit()->geometry(), QRect(104, 0, 196, 21));
    field->resize(250, 21);
    field->SetGap(0);
    field->SetLabelWidth(60);
    EXPECT_EQ(field->Edit()->geometry(), QRect(60, 0, 190, 21));
    EXPECT_EQ(field->Edit()->accessibleName(), QStringLiteral("Nom"));
    EXPECT_EQ(field->Edit()->palette().color(QPalette::Base), Qt::white);
    const QImage image = field->grab().toImage();
    const double d = field->devicePixelRatioF();
    EXPECT_EQ(image.pixelColor(static_cast<int>(58 * d), static_cast<int>(1 * d)),
              QColor(255, 81, 168));
}

// Change comes for every change of the text and only then.
TEST_F(ProLabelEditTest, ChangeOnEveryTextChange) {
    Show(window.get());
    QSignalSpy changes(field, &TProLabelEdit::Change);
    field->SetText(QStringLiteral("Martin"));
    EXPECT_EQ(changes.count(), 1);
    field->SetText(QStringLiteral("Martin"));  // the same text
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(field->Edit()->cursorPosition(), 0) << "a text set shows its start";
    field->SetFocus();
    QTest::keyClick(field->Edit(), Qt::Key_End);
    QTest::keyClicks(field->Edit(), QStringLiteral("ez"));
    EXPECT_EQ(changes.count(), 3);
    QTest::keyClick(field->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(changes.count(), 4);
    field->Edit()->insert(QStringLiteral(" fils"));  // as a paste inserts
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(field->Text(), QStringLiteral("Martine fils"));
}

// Exit when the focus moves to another control of the window, whatever
// moved it; not when the window loses the focus as a whole.
TEST_F(ProLabelEditTest, ExitOnlyForAMoveWithinTheWindow) {
    Show(window.get());
    QSignalSpy exits(field, &TProLabelEdit::Exit);
    field->SetFocus();
    QTest::keyClick(field->Edit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(exits.count(), 1);

    field->SetFocus();
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(exits.count(), 2);

    // Another window takes the focus: no Exit, and none when it comes back.
    field->SetFocus();
    QWidget elsewhere;
    elsewhere.resize(100, 50);
    Show(&elsewhere);
    EXPECT_EQ(exits.count(), 2);
    elsewhere.hide();
    Show(window.get());
    EXPECT_TRUE(field->Edit()->hasFocus());
    EXPECT_EQ(exits.count(), 2);

    // A popup menu over the window.
    QMenu menu(window.get());
    menu.addAction(QStringLiteral("x"));
    QTimer::singleShot(50, &menu, &QMenu::close);
    menu.exec(window->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(exits.count(), 2);

    // The focus simply cleared: nothing took it.
    field->Edit()->clearFocus();
    EXPECT_EQ(exits.count(), 2);
}

TEST_F(ProLabelEditTest, SetFocusPutsTheFocusInTheEditBox) {
    Show(window.get());
    other->setFocus();
    field->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), field->Edit());
    // The control takes no place of its own in the tab chain.
    QTest::keyClick(field->Edit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field->Edit());
}

}  // namespace
