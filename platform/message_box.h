#pragma once
// The plain message box for the conditions the program tests itself: a
// small modal dialog centred on the screen, captioned with the application
// title, without an icon, holding one sentence as plain text (wrapped at
// half the screen width) and one "OK" button that answers both Enter and
// Escape. Returns when the user has closed it.

#include <QString>
#include <functional>

namespace kilovue {

void ShowMessage(const QString& sentence);

using MessageHook = std::function<void(const QString& sentence)>;
// Installs a hook that receives the sentence instead of the box being
// shown; an empty hook restores the box. Returns the previous hook.
MessageHook SetMessageHook(MessageHook hook);

}  // namespace kilovue
