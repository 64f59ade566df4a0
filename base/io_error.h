#pragma once
// The program's French messages for system errors, shared by the text
// files and the printed file.

#include <string>

namespace kilovue {

// The French message for a system error number (errno), without the final
// period: "Fichier introuvable", "Nom de fichier incorrect", "Trop de
// fichiers ouverts", "Accès au fichier refusé", otherwise "Erreur E/S n" with
// the Windows number where Linux has the same cause (a full disk is 112, a
// busy file 32, a file too large 223) and the errno itself elsewhere. UTF-8.
std::string IoErrorMessage(int error);

// Throws kilovue::Error with IoErrorMessage(error).
[[noreturn]] void ThrowIoError(int error);

}  // namespace kilovue
