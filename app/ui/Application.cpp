#include "app/ui/Application.h"

#include "app/ui/ApplicationWindow.h"

#include "common/Errors.h"
#include "common/ProgramTitle.h"
#include "common/TextUtils.h"

namespace devudo {

TApplication::TApplication() {
    // A program deep in folders has a path longer than MAX_PATH: the buffer
    // grows until the whole path fits.
    std::string path(MAX_PATH, '\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()))) >= path.size())
        path.resize(path.size() * 2);
    exeName_ = path.substr(0, length);
    title_ = DefaultProgramTitle(exeName_);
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
