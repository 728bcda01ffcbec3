#include "app/Unit1.h"

#include "app/core/ExitCodes.h"
#include "app/designer/DesignerPages.h"
#include "app/installer/InstallerPages.h"
#include "app/ui/Application.h"
#include "app/ui/Dpi.h"
#include "app/ui/SystemResources.h"
#include "app/uninstaller/UninstallerPage.h"

namespace devudo {

namespace {

const char* const kFormClass = "TForm1";
const char* const kDesignCaption = "Instalacja programu";

}  // namespace

TForm1::TForm1(const std::string& exePath, std::vector<std::string> arguments)
    : TForm1(exePath, std::move(arguments), ReadOwnPackage(exePath)) {}

TForm1::TForm1(const std::string& exePath, std::vector<std::string> arguments, TOwnPackage package)
    : arguments_(std::move(arguments)), ownPackage_(std::move(package)) {
    RegisterWindowClass(kFormClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        ProgramIcon());
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const SIZE size = ScaledWindowSize(kWidth, kHeight, style, WS_EX_CONTROLPARENT);
    CreateHandle(WS_EX_CONTROLPARENT, kFormClass, kDesignCaption, style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                 size.cy, Application().Handle());
    Application().SetMainWindow(Handle());
    frame_ = std::make_unique<TPageFrame>(*this, exePath);
    // Stacked in this order; the installer's licence page, made last, is in
    // front until start-up brings another forward.
    designer_ = std::make_unique<TDesignerPages>(*frame_);
    uninstaller_ = std::make_unique<TUninstallerPage>(*frame_);
    installer_ = std::make_unique<TInstallerPages>(*frame_);
    try {
        FormCreate();
    } catch (...) {
        // The window still opens with whatever start-up had filled in.
        Application().HandleCurrentException();
    }
}

TForm1::~TForm1() {
    if (Application().MainWindow() == Handle()) Application().SetMainWindow(nullptr);
    // The window and its controls go while the pages, whose handlers they
    // call, are still there.
    DestroyHandle();
}

void TForm1::Show(int showCommand) {
    FormShow();
    // The taskbar entry is the application's; started minimised, the entry is
    // folded and the window comes back with it.
    bool minimized = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                     showCommand == SW_SHOWMINNOACTIVE;
    Application().ShowEntry();
    ShowWindow(Handle(), minimized ? SW_SHOWNORMAL : showCommand);
    UpdateWindow(Handle());
    if (minimized) Application().Minimize();
}

void TForm1::FormShow() {
    RECT r;
    GetWindowRect(Handle(), &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pointAtMainButton_) {
        // BOK, BOK2 and BOdinst share one place, so the pointer lands on the
        // main button of whichever page is in front.
        HWND mainButton = installer_->BOK;
        RECT button;
        GetClientRect(mainButton, &button);
        POINT origin{0, 0};
        ClientToScreen(mainButton, &origin);
        SetCursorPos(origin.x + button.right / 2, origin.y + button.bottom / 2);
    }
}

bool TForm1::FormCloseQuery() { return installer_->MayClose() && uninstaller_->MayClose() && designer_->MayClose(); }

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (frame_) frame_->RunCommandHandler(wParam, lParam);
        return 0;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (frame_ && frame_->RunNotifyHandler(reinterpret_cast<NMHDR*>(lParam), result)) return result;
        break;
    }
    case WM_SETCURSOR:
        if (Application().BusyCursor()) {
            SetCursor(SystemCursor(IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        // The main window folds with its taskbar entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Application().Minimize();
            return 0;
        }
        break;
    case WM_CLOSE:
        if (!FormCloseQuery()) return 0;
        break;
    case WM_DESTROY:
        // The window's exit code: whatever happened in it was shown there;
        // a file left to the next start of the system is said by 3010.
        PostQuitMessage(installer_->RestartNeeded() || uninstaller_->RestartNeeded() ? kExitRestartNeeded : kExitOk);
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace devudo
