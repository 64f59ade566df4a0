/*
 * A plain-text caption label with no margin or indent; setting a caption also sets its accessible
 * name.
 */
#include "platform/pro_label.h"

TProLabel::TProLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(0);
    setIndent(0);
}

void TProLabel::SetCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
}
