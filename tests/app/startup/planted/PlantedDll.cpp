// A DLL planted beside a program: when anything loads it, it leaves a marker
// file named after the process's own executable, with ".planted-loaded" added.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        char exe[MAX_PATH + 32] = {};
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        lstrcatA(exe, ".planted-loaded");
        HANDLE marker = CreateFileA(exe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
    return TRUE;
}
