#pragma once
// What Qt takes from the environment at start-up, and what it would say
// about it on its own, in English, before ending the process.

#include <string>
#include <string_view>

namespace kilovue {

// Whether a QT_SCALE_FACTOR text is a scale the windows can be drawn at.
// Qt reads the text as a number (blanks around it and a leading '+'
// allowed) and ignores one it cannot read; a number it reads that is not
// finite and above zero leaves the program without any window.
bool UsableScaleFactor(std::string_view text);

// Removes QT_SCALE_FACTOR from the environment when its number is not
// usable, saying so in French on standard error: the program then starts
// at the screen's own scale. Runs before the application object exists.
void DropUnusableScaleFactor();

// True when DropUnusableScaleFactor would change the environment.
bool ScaleFactorToBeDropped();

// The French sentence for an unusable scale factor.
std::string UnusableScaleFactorMessage(std::string_view text);

// The French sentences for a platform that Qt cannot start and for a
// display that goes away while the program runs.
std::string PlatformFailedMessage();
std::string DisplayLostMessage();

// Installs the program's handler for Qt's messages: a fatal message while
// the platform starts (see PlatformStart) is written as
// PlatformFailedMessage and ends the program with status 1; Qt's notice of
// a lost X11 or Wayland connection is written as DisplayLostMessage (Qt
// ends the program with status 1). Every other message goes on to Qt's own
// handler unchanged.
void InstallQtMessageHandler();

// Marks the construction of the application object, which starts the
// platform, for as long as it lives.
class PlatformStart {
public:
    PlatformStart();
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;
};

}  // namespace kilovue
