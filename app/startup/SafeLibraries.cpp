/*
 * Locks the DLL search to the system folder, then loads the UI libraries from there. Newer kernel
 * functions are resolved at run time, so their absence does not stop the program from starting.
 */
#include "app/startup/SafeLibraries.h"

#include <windows.h>
#include <commctrl.h>

#include "shell/SystemLibraries.h"

namespace devudo {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
// Defined here for headers that lack it; it is the flag that tells SetDefaultDllDirectories to
// search System32 only.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

void RestrictDllSearchToSystem() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    // Looked up by name instead of linked: where kernel32 lacks it, only the SetDllDirectoryW step
    // below narrows the search.
    if (setDefault != nullptr) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The current folder leaves the search order as well.
    SetDllDirectoryW(L"");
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
    // Its result is not checked: a missing library only leaves the rich edit class unregistered.
    LoadSystemLibrary("riched20.dll");
}

}  // namespace devudo
