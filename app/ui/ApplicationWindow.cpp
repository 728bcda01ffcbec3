/*
 * Keeps a zero-sized window as the program's taskbar entry, carrying the application title.
 * ShowEntry shows it without taking activation. Fold hides the main window and minimises the
 * entry, and mainFolded_ records that. The message handler passes activation on to the main
 * window, turns a close of the entry into a close of the main window, and brings a folded main
 * window back when the entry is restored.
 */
#include "app/ui/ApplicationWindow.h"

#include "app/ui/Application.h"
#include "app/ui/SystemResources.h"

namespace devudo {

namespace {
const char kApplicationClass[] = "TApplication";
}

TApplicationWindow::TApplicationWindow() {
    RegisterWindowClass(kApplicationClass, 0, nullptr, ProgramIcon());
    // Placed at the screen's centre with zero width and height, so nothing of it is seen, but it
    // still has a position.
    int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    CreateHandle(0, kApplicationClass, Application().Title().c_str(),
                 WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr);
}

void TApplicationWindow::ShowEntry() {
    if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

void TApplicationWindow::Fold() {
    HWND main = Application().MainWindow();
    if (main != nullptr && IsWindowVisible(main)) {
        ShowWindow(main, SW_HIDE);
        mainFolded_ = true;
    }
    ShowWindow(Handle(), SW_MINIMIZE);
}

HWND TApplicationWindow::WindowToActivate() {
    HWND main = Application().MainWindow();
    if (main == nullptr || !IsWindowVisible(main)) return nullptr;
    // A disabled main window is held by a modal box; GetLastActivePopup gives that box, or the
    // main window itself when it has none.
    return IsWindowEnabled(main) ? main : GetLastActivePopup(main);
}

LRESULT TApplicationWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // Clicking the taskbar entry activates this window; hand it on.
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND target = WindowToActivate();
            if (target != nullptr && target != Handle()) SetActiveWindow(target);
        }
        // Returning without the default handler keeps activation from staying on this window.
        return 0;
    case WM_CLOSE:
        // Closing the entry (its menu's "Close" arrives here too) closes the program.
        if (Application().MainWindow() != nullptr) PostMessageW(Application().MainWindow(), WM_CLOSE, 0, 0);
        return 0;
    case WM_SIZE:
        // Restored from the taskbar: the main window comes back to the front.
        if (wParam == SIZE_RESTORED && mainFolded_) {
            mainFolded_ = false;
            if (HWND main = Application().MainWindow()) ShowWindow(main, SW_SHOW);
            HWND target = WindowToActivate();
            if (target != nullptr) SetForegroundWindow(target);
        }
        // The default handler still runs for every size change, including the minimise from Fold.
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace devudo
