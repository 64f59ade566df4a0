#pragma once
// Paths of the embedded pictures (Qt resources of target kilovue_resources).

#include <QString>
#include <QStringList>

namespace kilovue {

QString BackgroundPicturePath();  // 800 x 600 baseline JPEG
QString MainWindowIconPath();     // 32 x 32 PNG, a child's face
// The same face at every size the installed icon has, 16 to 256 pixels
// (the 32-pixel one included), for window managers and docks that pick
// their own size.
QStringList MainWindowIconPaths();
QString LetterWindowIconPath();  // 32 x 32 PNG of 256 colours, a printer before a folder

}  // namespace kilovue
