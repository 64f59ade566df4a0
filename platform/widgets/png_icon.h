#pragma once
// Window icons from embedded PNG pictures.

#include <QIcon>
#include <QString>
#include <QStringList>

namespace kilovue {

// The PNG at `path` (a file or a Qt resource) as an icon, read by Qt's own
// PNG reader alone; a null icon when it cannot be read. Left to guess the
// format, Qt's image reader first loads every installed image format
// plug-in and asks each whether it can read the file: for a 32 x 32 icon at
// start-up, half a dozen shared objects and most of a megabyte.
QIcon PngIcon(const QString& path);
// The PNGs at `paths` as one icon of several sizes, read as above; those
// that cannot be read are left out. The icon keeps none of their pixels:
// each size is read when it is asked for (a window icon's are asked for
// once, when its window is made).
QIcon PngIcon(const QStringList& paths);

// Reads the PNGs at `paths` now and keeps them for the next PngIcon call
// that asks for them, which takes them: start-up reads the window icons
// while it waits for the fonts. The same pictures as read later, from the
// same files. User-interface thread only.
void PrereadPngIcons(const QStringList& paths);

}  // namespace kilovue
