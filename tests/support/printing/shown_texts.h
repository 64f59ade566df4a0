#pragma once
// What a dialog shows a user, read back: its texts, and a picture of each
// of its tabs.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace kilovue::testing {

using namespace Qt::Literals::StringLiterals;

// Every text a user can see in a widget and its children: window titles,
// labels, buttons, group titles, tabs and the items of choice lists.
inline QStringList ShownTexts(const QWidget& top) {
    QStringList texts;
    const auto add = [&](const QString& text) {
        QString plain = text;
        plain.remove(u'&');
        if (!plain.trimmed().isEmpty()) texts << plain.trimmed();
    };
    add(top.windowTitle());
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&top) && !qobject_cast<const QTabWidget*>(widget->parentWidget()))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(widget)) add(label->text());
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) add(button->text());
        if (auto* group = qobject_cast<const QGroupBox*>(widget)) add(group->title());
        if (auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
        if (auto* choices = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < choices->count(); ++i) add(choices->itemText(i));
    }
    return texts;
}

// Saves each tab of every tab widget in dialog, shown in turn, as
// "<name>-<tab>.png" in the folder KILOVUE_EVIDENCE_DIR names, if any.
inline void SaveTabs(QWidget& dialog, const QString& name) {
    const QString folder = qEnvironmentVariable("KILOVUE_EVIDENCE_DIR");
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&dialog)) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            if (folder.isEmpty()) continue;
            QString tab = tabs->tabText(i);
            tab.remove(u'&');
            tab.replace(QRegularExpression(u"[^\\w]+"_s), u"_"_s);
            dialog.grab().save(u"%1/%2-%3.png"_s.arg(folder, name, tab));
        }
    }
}

}  // namespace kilovue::testing
