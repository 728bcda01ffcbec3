#include "app/startup/SafeLibraries.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace devudo {

namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

std::string SystemLibraryPath(const char* name) {
    char folder[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    std::string path(folder, length);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + name;
}

// By name from the system folder, so the manifest can still redirect it to the
// side-by-side version; by full path where the system lacks that flag.
HMODULE LoadSystemLibrary(const char* name) {
    if (HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    return LoadLibraryExA(SystemLibraryPath(name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictDllSearchToSystem() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The current folder leaves the search order as well.
    SetDllDirectoryA("");
}

void LoadUiLibraries() {
    // Kept loaded for the life of the process: their window classes are in use.
    if (HMODULE comctl = LoadSystemLibrary("comctl32.dll")) {
        using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = reinterpret_cast<InitCommonControlsExFn>(
            reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
        if (init != nullptr) {
            INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                                                   ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
            init(&controls);
        }
    }
    LoadSystemLibrary("riched20.dll");
}

}  // namespace devudo
