#pragma once
// The state of the letter window's module (Imprime), in one place. Every
// text is empty at program start; only the user-interface thread touches
// them.

#include <string>

#include "base/rect.h"
#include "base/test_hook.h"

namespace kilovue {

struct LetterModule {
    // The executable's directory with a trailing "/", fixed when the letter
    // window is created; both files are looked up here and nowhere else.
    std::string AppDir;
    // The last line read from a text file, by the header load and the
    // composition alike.
    std::string LineBuffer;
    // The header while the composition reads it: "Dr. " and the seven lines
    // with their CR LF pairs; emptied once it is in the letter.
    std::string HeaderText;
    // "g." or "Kg", set from the unit buttons at each composition and kept
    // from one letter to the next.
    std::string WeightUnitText;
    // The frame of the last letter printed, in the printer's device units
    // within the printable area; kept after printing.
    TRect PageFrame;
};

LetterModule& Imprime();

// Back to the program's start, for tests.
void ResetLetterModule();

// Sets AppDir from the full path of the running executable, cut after its
// last "/". Throws kilovue::Error when the path cannot be found.
void ComputeAppDir();

// Where ComputeAppDir finds the executable's path (the kernel's record,
// /proc/self/exe), so that tests can put the program in a folder of theirs.
TestHook<std::string()>& ExecutablePathHook();

inline const std::string& AppDir() { return Imprime().AppDir; }
inline std::string& LineBuffer() { return Imprime().LineBuffer; }
inline std::string& HeaderText() { return Imprime().HeaderText; }
inline std::string& WeightUnitText() { return Imprime().WeightUnitText; }

}  // namespace kilovue
