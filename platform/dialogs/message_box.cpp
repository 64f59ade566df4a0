#include "platform/dialogs/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/box_parts.h"

namespace kilovue {
TestHook<void(const QString& sentence)>& MessageHook() {
    static TestHook<void(const QString& sentence)> hook;
    return hook;
}

void ShowMessage(const QString& sentence) {
    if (MessageHook()) {
        MessageHook()(sentence);
        return;
    }
    QDialog box(QApplication::activeWindow());
    QWidget& page = SetUpBox(box);
    const QRect area = BoxArea();

    auto* text = new QLabel(&page);
    text->setTextFormat(Qt::PlainText);
    text->setText(sentence);
    text->setWordWrap(true);
    // As wide as the sentence, up to half the screen; wrapped beyond that.
    const int natural = QFontMetrics(text->font()).horizontalAdvance(sentence) + 2;
    text->setFixedWidth(std::min(natural, area.width() / 2));
    text->setAccessibleName(sentence);

    auto* layout = new QVBoxLayout(&page);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(text);
    QPushButton* ok = AddOkButton(box, *layout);

    CentreBox(box, *ok);
    // Escape rejects a QDialog, Enter presses the default button: both close.
    box.exec();
}

}  // namespace kilovue
