#pragma once
// The start-up sequence, split around the creation of the QApplication so
// that main() and the tests run exactly the same steps.

namespace kilovue {

// Step 1: the run-time reads the user's regional decimal symbol into the
// process decimal separator. Runs before the application object exists.
void InitialiseRunTime();

// Steps 3 to 5, on an existing QApplication: the title "Kilovue", the
// fonts, the main window Form1 (whose FormCreate forces "."), then the
// hidden letter window Form2. Does not show anything.
void CreateWindows();

// Step 7: destroys both windows (letter window first) and clears the
// globals.
void DestroyWindows();

}  // namespace kilovue
