#include "resources/resources.h"

namespace kilovue {

QString BackgroundPicturePath() { return QStringLiteral(":/kilovue/background.jpg"); }
QString MainWindowIconPath() { return QStringLiteral(":/kilovue/kilovue.png"); }
QString LetterWindowIconPath() { return QStringLiteral(":/kilovue/letter.png"); }

}  // namespace kilovue
