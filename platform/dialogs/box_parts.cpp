#include "platform/dialogs/box_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/dialogs/application_title.h"

namespace kilovue {

void SetUpBox(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(ApplicationTitle());
    dialog.setModal(true);
}

QRect BoxArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPushButton* AddOkButton(QDialog& dialog, QVBoxLayout& layout) {
    auto* buttons = new QDialogButtonBox(Qt::Horizontal, &dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout.addWidget(buttons);
    return ok;
}

void CentreBox(QDialog& dialog, QPushButton& ok) {
    dialog.adjustSize();
    dialog.move(BoxArea().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    ok.setFocus();
}

}  // namespace kilovue
