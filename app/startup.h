#pragma once
// The start-up sequence, split around the creation of the QApplication so
// that main() and the tests run exactly the same steps.

namespace kilovue {

class EarlyWork;

// The run-time's start: reads the user's regional decimal symbol into the
// process decimal separator. Runs before the application object exists.
void InitialiseRunTime();

// Qt's own French translation (qtbase_fr from Qt's translations folder),
// installed on the application for the rest of the run: the program speaks
// French whatever the session's language. False when the file is missing,
// Qt's texts then stay English. Calling again does nothing.
bool LoadQtTranslation();

// On an existing QApplication: Qt's French translation, the
// title "Kilovue", the fonts, the main window Form1 (whose FormCreate
// forces "."), then the hidden letter window Form2. Shows nothing. With
// `early`, the main window's picture control takes the picture made there
// on its first paint; `early` must outlive the windows.
void CreateWindows(EarlyWork* early = nullptr);

// After the event loop: destroys both windows (letter window first) and
// clears the globals.
void DestroyWindows();

}  // namespace kilovue
