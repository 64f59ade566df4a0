#include "platform/widgets/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TAnnouncer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
    static const bool installed = (QAccessible::installFactory(AnnouncerFactory), true);
    (void)installed;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setVisible(false);
}

void TAnnouncer::Announce(const QString& text) {
    // A screen reader reads a notice when it comes to show: hidden first,
    // so a repeated text is heard again.
    setVisible(false);
    setAccessibleName(text);
    setVisible(true);
}
