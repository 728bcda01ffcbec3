// Keeps Wine's desktop process alive for a whole test run. Wine ends the
// desktop process a little after its last window goes, and the next program
// that opens a window starts a new one, which inherits that program's output:
// ctest then waits on a test's output until the desktop ends. One hidden
// window held open from the start keeps the first desktop process, started
// with this program's output (the Wine's own log), for the run.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND window = CreateWindowExW(0, L"STATIC", L"devudo desktop keeper", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
