#pragma once
// What the program's two message boxes share: the plain message box and the
// standard error report are small modal dialogs captioned with the
// application title, centred on the screen, closed by one "OK" button that
// answers Enter (and Escape, which rejects any dialog).

#include <QRect>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kilovue {

// Captions dialog with the application title and makes it modal, with a
// title bar and a close box but no maximize: on X11 a system menu too and no
// resizing; on native Wayland a title row of its own. Returns the page the
// box's contents are laid out on (its layout fixing the page's size): on
// Wayland the box takes the size a maximize gives it, the page at its
// top-left as it was.
QWidget& SetUpBox(QDialog& dialog);

// The screen area the box is laid out in and centred on.
QRect BoxArea();

// Adds the centred "OK" row at the bottom of layout; returns the button.
QPushButton* AddOkButton(QDialog& dialog, QVBoxLayout& layout);

// Sizes the box to its contents (on Wayland, it comes back to that size
// after anything but a maximize), centres it on BoxArea() and gives ok the
// focus. The box is centred by its frame (title bar and borders included):
// before it is shown the frame is not known and the box is centred by its
// inner size; each time the window manager then gives it a frame of
// another size, it is centred again by that frame. A box the user moves
// stays where it is put.
void CentreBox(QDialog& dialog, QPushButton& ok);

}  // namespace kilovue
