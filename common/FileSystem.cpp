/*
 * Maps system error codes to the short Polish reasons the program puts in its messages: errno
 * values on one side and a fixed set of Windows codes on the other. Codes that mean the same thing
 * to a user share one text.
 */
#include "common/FileSystem.h"

#include <cerrno>

namespace devudo {

std::string ErrnoReason(int code) {
    switch (code) {
        case ENOENT: return "plik lub folder nie istnieje";
        case ENOTDIR: return "część ścieżki nie jest folderem";
        case EISDIR: return "to jest folder, nie plik";
        case EACCES:
        case EPERM: return "brak dostępu";
        case EROFS: return "nośnik jest tylko do odczytu";
        // A quota limit (EDQUOT, where the system defines it) reads as a full disk, just as
        // ETXTBSY below, where defined, reads as a file in use.
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "dysk jest pełny";
        case EFBIG: return "plik jest za duży";
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "plik jest używany przez inny program";
        case ENAMETOOLONG: return "za długa nazwa";
        case EINVAL: return "niepoprawna nazwa lub operacja";
        case EIO: return "błąd wejścia-wyjścia urządzenia";
        case EMFILE:
        case ENFILE: return "za dużo otwartych plików";
        case EEXIST: return "plik już istnieje";
        // An unknown code still gives a text carrying its number, so a message is never bare: 999
        // gives "błąd systemu nr 999".
        default: return "błąd systemu nr " + std::to_string(code);
    }
}

std::string CommonWindowsErrorReason(uint32_t code) {
    switch (code) {
        case 2: return "plik nie istnieje";               // ERROR_FILE_NOT_FOUND
        case 3: return "ścieżka nie istnieje";            // ERROR_PATH_NOT_FOUND
        case 5: return "brak dostępu";                    // ERROR_ACCESS_DENIED
        case 15: return "dysk nie istnieje";              // ERROR_INVALID_DRIVE
        case 19: return "nośnik jest tylko do odczytu";   // ERROR_WRITE_PROTECT
        case 32:                                          // ERROR_SHARING_VIOLATION
        case 33: return "plik jest używany przez inny program";  // ERROR_LOCK_VIOLATION
        case 39:                                          // ERROR_HANDLE_DISK_FULL
        case 112: return "dysk jest pełny";               // ERROR_DISK_FULL
        case 123: return "niepoprawna nazwa";             // ERROR_INVALID_NAME
        case 206: return "za długa nazwa";                // ERROR_FILENAME_EXCED_RANGE
        // Any other code yields "", unlike ErrnoReason, so a caller can tell that the program has
        // no text of its own for it.
        default: return "";
    }
}

}  // namespace devudo
