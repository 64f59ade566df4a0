/*
 * Builds an invisible plain-text label that names its buddy for assistive technology and passes
 * mouse input and focus on.
 */
#include "platform/widgets/accessible_caption.h"

TAccessibleCaption::TAccessibleCaption(const QString& shown, const QString& spoken, QWidget* buddy,
                                       QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(shown);
    setAccessibleName(spoken);
    setBuddy(buddy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}
