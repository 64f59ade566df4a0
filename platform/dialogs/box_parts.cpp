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

namespace {

// Moves a top-level widget so that its frame is centred on the box area.
// move() places the frame's top-left corner.
void CentreFrame(QWidget& box) {
    const QSize frame = box.frameGeometry().size();
    box.move(BoxArea().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// Centres its box again whenever the frame around it changes size: the
// window manager adds its title bar and borders after the box is mapped,
// and the box then arrives where its inner part, not its frame, is centred.
class FrameCentring final : public QObject {
public:
    explicit FrameCentring(QWidget& box) : QObject(&box), box_(box) {
        setObjectName(QStringLiteral("kilovue-frame-centring"));
        box.installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
            const QSize frame = box_.frameGeometry().size();
            if (frame != centred_) {
                centred_ = frame;
                CentreFrame(box_);
            }
        }
        return false;
    }

    QWidget& box_;
    QSize centred_;
};

}  // namespace

void CentreBox(QDialog& dialog, QPushButton& ok) {
    dialog.adjustSize();
    CentreFrame(dialog);
    if (!dialog.findChild<QObject*>(QStringLiteral("kilovue-frame-centring"),
                                    Qt::FindDirectChildrenOnly))
        new FrameCentring(dialog);
    ok.setFocus();
}

}  // namespace kilovue
