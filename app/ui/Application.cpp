#include "app/ui/Application.h"

#include "app/ui/ApplicationWindow.h"
#include "app/ui/SystemResources.h"

#include "common/Errors.h"
#include "common/ProgramTitle.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"

namespace devudo {

TApplication::TApplication() {
    // A program deep in folders has a path longer than MAX_PATH: the buffer
    // grows until the whole path fits.
    WideString path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()))) >= path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    // A path with no Windows-1250 form is refused where it is used as a path;
    // the title is only shown.
    if (!TryNarrow(path, exeName_)) unrepresentableExeName_ = NarrowForDisplay(path);
    title_ = DefaultProgramTitle(NarrowForDisplay(path));
}

TApplication::~TApplication() = default;

const std::string& TApplication::ExeName() const {
    if (!unrepresentableExeName_.empty()) throw EUnrepresentableText(unrepresentableExeName_);
    return exeName_;
}

TApplication& TApplication::Instance_() {
    static TApplication application;
    return application;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SetWindowTextW(window_->Handle(), Widen(title_).c_str());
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

void TApplication::ProcessMessagesFor(unsigned milliseconds, const std::function<bool()>& stop) {
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < milliseconds && !(stop && stop()); passed = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
        ProcessMessages();
    }
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit for the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::SetBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(SystemCursor(busy ? IDC_WAIT : IDC_ARROW));
}

void TApplication::ShowErrorBox(const std::string& text) {
    MessageBoxW(mainWindow_, Widen(text).c_str(), Widen(title_).c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::ShowException(const std::exception& error) {
    ShowErrorBox(error.what());
}

void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const EAbort&) {
        // ShowError has already told the user; the action just ends.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowErrorBox("Nieznany błąd");
    }
}

}  // namespace devudo
