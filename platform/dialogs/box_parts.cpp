#include "platform/dialogs/box_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/dialogs/application_title.h"
#include "platform/widgets/client_size.h"

namespace kilovue {

namespace {

const QString kPageName = QStringLiteral("kilovue-box-page");
const QString kTitleBarName = QStringLiteral("kilovue-title-bar");

// The box's own title bar on native Wayland: its caption and a close box;
// a press on it hands the move to the compositor.
class TitleBar final : public QWidget {
public:
    TitleBar(QDialog& dialog, QWidget& page) : QWidget(&page) {
        setObjectName(kTitleBarName);
        auto* caption = new QLabel(this);
        caption->setTextFormat(Qt::PlainText);
        caption->setText(dialog.windowTitle());
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        auto* close = new QToolButton(this);
        close->setText(QStringLiteral("\u00D7"));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setAccessibleName(QStringLiteral("Fermer"));
        QObject::connect(close, &QToolButton::clicked, &dialog, &QDialog::reject);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(caption, 1);
        row->addWidget(close);
    }

private:
    void mousePressEvent(QMouseEvent* event) override {
        QWindow* window = this->window()->windowHandle();
        if (event->button() == Qt::LeftButton && window) window->startSystemMove();
    }
};

}  // namespace

QWidget& SetUpBox(QDialog& dialog) {
    // Qt 6.4 draws the title bar itself on native Wayland, with a maximize
    // button whatever the window's size limits; the box draws its own
    // there, without one.
    if (OnWayland())
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    else
        dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(ApplicationTitle());
    dialog.setModal(true);
    // The contents stand on a page of their own size at the box's top-left:
    // the box around it is of that size too, fixed on X11; on Wayland it
    // takes whatever size a maximize gives it, the page unchanged.
    auto* page = new QWidget(&dialog);
    page->setObjectName(kPageName);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(OnWayland() ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
    outer->addWidget(page, 0, Qt::AlignLeft | Qt::AlignTop);
    return *page;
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
    auto* page = dialog.findChild<QWidget*>(kPageName, Qt::FindDirectChildrenOnly);
    auto* layout = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr;
    const bool titled =
        page && page->findChild<QWidget*>(kTitleBarName, Qt::FindDirectChildrenOnly);
    if (OnWayland() && layout && !titled) layout->insertWidget(0, new TitleBar(dialog, *page));
    dialog.adjustSize();
    // A maximize is obeyed (the compositor insists), anything else brings
    // the box back to its contents' size.
    if (OnWayland() && layout && !titled) KeepClientSize(dialog, dialog.size());
    CentreFrame(dialog);
    if (!dialog.findChild<QObject*>(QStringLiteral("kilovue-frame-centring"),
                                    Qt::FindDirectChildrenOnly))
        new FrameCentring(dialog);
    ok.setFocus();
}

}  // namespace kilovue
