/*
 * Turns an errno value into the Windows system error number of the same cause, then into the
 * program's French message, and throws that message as kilovue::Error. The mapping is a fixed
 * switch. IoErrorMessage has its own wording only for numbers 2 to 5 and shows every other number
 * in the generic "Erreur E/S n" form.
 */
#include "base/io_error.h"

#include <cerrno>

#include "base/error.h"

namespace kilovue {

int WindowsErrorNumber(int error) {
    // Several errno values share one Windows number; for example EBUSY, ETXTBSY and EAGAIN all
    // give 32. Any errno not listed here, including zero, gives 31.
    switch (error) {
        case ENOENT:
            return 2;  // ERROR_FILE_NOT_FOUND
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 3;  // ERROR_PATH_NOT_FOUND
        case EMFILE:
        case ENFILE:
            return 4;  // ERROR_TOO_MANY_OPEN_FILES
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;  // ERROR_ACCESS_DENIED
        case EBADF:
            return 6;  // ERROR_INVALID_HANDLE
        case ENOMEM:
            return 8;  // ERROR_NOT_ENOUGH_MEMORY
        case EXDEV:
            return 17;  // ERROR_NOT_SAME_DEVICE
        case EROFS:
            return 19;  // ERROR_WRITE_PROTECT
        case ENXIO:
        case ENODEV:
            return 21;  // ERROR_NOT_READY
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:    // a lock another program holds (EWOULDBLOCK)
            return 32;  // ERROR_SHARING_VIOLATION
        case ENOLCK:
            return 36;  // ERROR_SHARING_BUFFER_EXCEEDED
        case EOPNOTSUPP:
        case ENOSYS:
            return 50;  // ERROR_NOT_SUPPORTED
        case EEXIST:
            return 80;  // ERROR_FILE_EXISTS
        case EINVAL:
            return 87;  // ERROR_INVALID_PARAMETER
        case ENOSPC:
        case EDQUOT:
            return 112;  // ERROR_DISK_FULL
        case ENOTEMPTY:
            return 145;  // ERROR_DIR_NOT_EMPTY
        case EFBIG:
        case EOVERFLOW:
            return 223;  // ERROR_FILE_TOO_LARGE
        case EILSEQ:
            return 1113;  // ERROR_NO_UNICODE_TRANSLATION
        case EIO:
            return 1117;  // ERROR_IO_DEVICE
        default:
            return 31;  // ERROR_GEN_FAILURE
    }
}

std::string IoErrorMessage(int error) {
    const int number = WindowsErrorNumber(error);
    // The switch tests the Windows number, not the errno. ENOENT gives 2 and so "Fichier
    // introuvable", while ENOSPC gives 112 and so "Erreur E/S 112".
    switch (number) {
        case 2:
            return "Fichier introuvable";
        case 3:
            return "Nom de fichier incorrect";
        case 4:
            return "Trop de fichiers ouverts";
        case 5:
            return "Accès au fichier refusé";
        default:
            return "Erreur E/S " + std::to_string(number);
    }
}

// The message is built from the error number alone each time, so the thrown text depends on
// nothing but its argument.
void ThrowIoError(int error) { throw Error(IoErrorMessage(error)); }

}  // namespace kilovue
