/*
 * Loads a library by name with the search restricted to the system folder. Where LoadLibraryExW
 * rejects that flag, it loads by a full path built from GetSystemDirectoryW.
 */
#include "shell/SystemLibraries.h"

#include <string>

#include "shell/WideText.h"

namespace devudo {

namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
// The flag's value is supplied for headers that do not define it.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

WideString SystemLibraryPath(const WideString& name) {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A length above MAX_PATH is the size needed, not a copied path, so it is treated as no
    // folder.
    WideString path(folder, length <= MAX_PATH ? length : 0);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path + name;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* name) {
    const WideString wideName = Widen(name);
    if (HMODULE module = LoadLibraryExW(wideName.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies be
    // searched from its folder.
    return LoadLibraryExW(SystemLibraryPath(wideName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace devudo
