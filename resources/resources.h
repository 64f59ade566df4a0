#pragma once
// Paths of the embedded pictures (Qt resources of target kilovue_resources).

#include <QString>

namespace kilovue {

QString BackgroundPicturePath();  // 800 x 600 baseline JPEG
QString MainWindowIconPath();     // 32 x 32 PNG, a child's face
QString LetterWindowIconPath();   // 32 x 32 PNG of 256 colours, a printer before a folder

}  // namespace kilovue
