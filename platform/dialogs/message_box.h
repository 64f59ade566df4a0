#pragma once
// The plain message box for the conditions the program tests itself: a
// small modal dialog centred on the screen, captioned with the application
// title, without an icon, holding one sentence as plain text (wrapped at
// half the screen width) and one "OK" button that answers both Enter and
// Escape. Returns when the user has closed it.

#include <QString>

#include "base/test_hook.h"

namespace kilovue {

void ShowMessage(const QString& sentence);

// Stands in for the box: receives the sentence instead of the box being
// shown.
TestHook<void(const QString& sentence)>& MessageHook();

}  // namespace kilovue
