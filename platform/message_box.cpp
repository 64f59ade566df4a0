/*
 * Shows one sentence in a small modal dialog with a single OK button and returns once the user
 * closes it. When a test hook is installed, the hook receives the sentence and no dialog is built.
 * The label is sized to the sentence up to half the screen width and wraps beyond that. The dialog
 * is centred on the primary screen's available area.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/application.h"

namespace kilovue {
// A function-local static, created on first use and shared by every call. ShowMessage tests it on
// each call, so a hook set or cleared between calls takes effect at once.
TestHook<void(const QString& sentence)>& MessageHook() {
    static TestHook<void(const QString& sentence)> hook;
    return hook;
}

void ShowMessage(const QString& sentence) {
    if (MessageHook()) {
        MessageHook()(sentence);
        return;
    }
    QDialog box(QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                  Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                  Qt::WindowCloseButtonHint);
    box.setWindowTitle(ApplicationTitle());
    box.setModal(true);

    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024×768 area stands in, which caps the label at 512.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    auto* text = new QLabel(&box);
    text->setTextFormat(Qt::PlainText);
    text->setText(sentence);
    text->setWordWrap(true);
    // As wide as the sentence, up to half the screen; wrapped beyond that.
    const int natural = QFontMetrics(text->font()).horizontalAdvance(sentence) + 2;
    // Example: a 300-pixel sentence on a 1920-wide area gets min(302, 960) = 302 and stays on one
    // line. A 1500-pixel sentence gets 960 and wraps.
    text->setFixedWidth(std::min(natural, area.width() / 2));
    text->setAccessibleName(sentence);

    auto* buttons = new QDialogButtonBox(Qt::Horizontal, &box);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    // A fixed-size constraint makes the dialog take its layout's size hint and stops the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(text);
    layout->addWidget(buttons);

    box.adjustSize();
    // Centred on the area rather than on the parent window, using the size that adjustSize has
    // just computed.
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    ok->setFocus();
    // Escape rejects a QDialog, Enter presses the default button: both close.
    box.exec();
}

}  // namespace kilovue
