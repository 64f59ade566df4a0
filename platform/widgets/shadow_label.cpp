/*
 * Keeps the caption as both the label's text and its accessible name.
 */
#include "platform/widgets/shadow_label.h"

TProLabel::TProLabel(QWidget* parent) : TLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TProLabel::SetCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
}
