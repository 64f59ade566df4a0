#pragma once
// The application title: the caption of every message box the program
// shows. It is deliberately not Qt's applicationDisplayName, which the X11
// platform would append to every window caption.

#include <QString>

namespace kilovue {

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace kilovue
