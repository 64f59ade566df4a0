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

// The message when the program's directory is not known: UTF-8, without
// the final period.
inline constexpr char kProgramDirUnknown[] = "Dossier du programme introuvable";

// Sets AppDir from the full path of the running executable, cut after its
// last "/". When that path cannot be found (no /proc, a path longer than
// the system takes) or is not absolute, AppDir stays empty and
// kilovue::Error(kProgramDirUnknown) is thrown.
void ComputeAppDir();

// Throws kilovue::Error(kProgramDirUnknown) unless dir is an absolute
// directory ending in "/": an empty or relative one would mean the current
// directory, where the program's files never are.
void RequireProgramDir(const std::string& dir);

// Where ComputeAppDir finds the executable's path (the kernel's record,
// /proc/self/exe), so that tests can put the program in a folder of theirs.
TestHook<std::string()>& ExecutablePathHook();

inline const std::string& AppDir() { return Imprime().AppDir; }
inline std::string& LineBuffer() { return Imprime().LineBuffer; }
inline std::string& HeaderText() { return Imprime().HeaderText; }
inline std::string& WeightUnitText() { return Imprime().WeightUnitText; }

}  // namespace kilovue
