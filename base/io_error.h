#pragma once
// The program's French messages for system errors, shared by the text
// files and the printed file.

#include <string>

namespace kilovue {

// The Windows system error number that stands for a system error number
// (errno) in the messages: the documented Windows code of the same cause
// (EIO is 1117, ERROR_IO_DEVICE; ENOSPC 112, ERROR_DISK_FULL; a busy or
// locked file 32, ERROR_SHARING_VIOLATION), and 31, ERROR_GEN_FAILURE, for
// an errno without one. Never the errno itself: its number means another
// cause on Windows (EIO is 5, Windows' "access denied").
int WindowsErrorNumber(int error);

// The French message for a system error number (errno), without the final
// period: by the Windows number, 2 "Fichier introuvable", 3 "Nom de fichier
// incorrect", 4 "Trop de fichiers ouverts", 5 "Accès au fichier refusé",
// any other n "Erreur E/S n". UTF-8.
std::string IoErrorMessage(int error);

// Throws kilovue::Error with IoErrorMessage(error).
[[noreturn]] void ThrowIoError(int error);

}  // namespace kilovue
