/*
 * Keeps the program-wide state behind one function-local static: the module handle, the
 * executable's path, the window title and the busy-cursor flag. The hidden application window is
 * created only when first needed, and then updates it on SetTitle. Error boxes are parented to the
 * registered main window and captioned with the title. HandleCurrentException rethrows the active
 * exception, so it may only be called from inside a catch block.
 */
#include "app/Application.h"

#include "app/ApplicationWindow.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/TextUtils.h"

namespace devudo {

// Keeps the text before the first dot and lower-cases all but the first letter: "SETUP.EXE" gives
// "Setup" and "my.app.exe" gives "my". A one-letter name stays as it is.
std::string TApplication::DefaultTitle(const std::string& exePath) {
    std::string name = ExtractFileName(exePath);
    std::string::size_type dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.size() > 1) name = name.substr(0, 1) + AnsiLowerCase(name.substr(1));
    return name;
}

TApplication::TApplication() {
    instance_ = GetModuleHandleA(nullptr);
    // The extra zeroed byte keeps the text terminated even when a long path fills all MAX_PATH
    // characters.
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    exeName_ = path;
    title_ = DefaultTitle(exeName_);
}

TApplication::~TApplication() = default;

TApplication& TApplication::Instance_() {
    static TApplication application;
    return application;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SetWindowTextA(window_->Handle(), title_.c_str());
}

HWND TApplication::Handle() {
    if (!window_) window_ = std::make_unique<TApplicationWindow>();
    return window_->Handle();
}

void TApplication::ShowEntry() {
    // Handle() creates the window on first use, so the call below always has an object.
    Handle();
    window_->ShowEntry();
}

void TApplication::Minimize() {
    Handle();
    window_->Fold();
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit for the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void TApplication::SetBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void TApplication::ShowException(const std::exception& error) {
    MessageBoxA(mainWindow_, error.what(), title_.c_str(), MB_OK | MB_ICONERROR);
}

// The bare throw needs an active exception, so callers must be inside a catch handler.
void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const EAbort&) {
        // ShowError has already told the user; the action just ends.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        MessageBoxA(mainWindow_, "Nieznany błąd", title_.c_str(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace devudo
