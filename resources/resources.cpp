/*
 * Hands out Qt resource paths for the embedded pictures, and builds the window icon's size list
 * with the 32-pixel face slotted in order.
 */
#include "resources/resources.h"

namespace kilovue {

QString BackgroundPicturePath() { return QStringLiteral(":/kilovue/background.jpg"); }
QString MainWindowIconPath() { return QStringLiteral(":/kilovue/kilovue.png"); }
QStringList MainWindowIconPaths() {
    QStringList paths;
    for (const int size : {16, 24, 48, 64, 128, 256})
        paths << QStringLiteral(":/kilovue/icons/kilovue-%1.png").arg(size);
    // Index 2 falls between 24 and 48, so the list stays in rising size order.
    paths.insert(2, MainWindowIconPath());
    return paths;
}
QString LetterWindowIconPath() { return QStringLiteral(":/kilovue/letter.png"); }

}  // namespace kilovue
