/*
 * Turns paths from the system into the program's narrow code page. When the long form cannot be
 * converted, it falls back to the 8.3 short form. TemporaryFolderPath passes GetTempPathW's result
 * through that same conversion.
 */
#include "shell/PathNames.h"

#include <windows.h>

#include "common/Errors.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

WideString ShortForm(const WideString& path) {
    // Called without a buffer, GetShortPathNameW returns the size needed, terminator included.
    // With a buffer it returns the length without the terminator, so a length of needed or more
    // means the path changed between the two calls.
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return WideString();
    WideString shortPath(needed, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), &shortPath[0], needed);
    if (length == 0 || length >= needed) return WideString();
    shortPath.resize(length);
    return shortPath;
}

}  // namespace

std::string NarrowPathOrShortForm(WideStringView path) {
    std::string narrow;
    if (TryNarrow(path, narrow)) return narrow;
    // A volume without short names gives the long form back: still refused.
    if (TryNarrow(ShortForm(WideString(path)), narrow) && !narrow.empty()) return narrow;
    throw EUnrepresentableText(NarrowForDisplay(path));
}

std::string TemporaryFolderPath() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // A length above MAX_PATH means the folder did not fit the buffer, and the result is "".
    if (length == 0 || length > MAX_PATH) return std::string();
    return NarrowPathOrShortForm(WideStringView(folder, length));
}

}  // namespace devudo
