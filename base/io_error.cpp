#include "base/io_error.h"

#include <cerrno>

#include "base/error.h"

namespace kilovue {

std::string IoErrorMessage(int error) {
    switch (error) {
        case ENOENT:
            return "Fichier introuvable";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return "Nom de fichier incorrect";
        case EMFILE:
        case ENFILE:
            return "Trop de fichiers ouverts";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Accès au fichier refusé";
        case ENOSPC:
        case EDQUOT:
            return "Erreur E/S 112";
        case EBUSY:
        case ETXTBSY:
            return "Erreur E/S 32";
        case EFBIG:
            return "Erreur E/S 223";
        default:
            return "Erreur E/S " + std::to_string(error);
    }
}

void ThrowIoError(int error) { throw Error(IoErrorMessage(error)); }

}  // namespace kilovue
