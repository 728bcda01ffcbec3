#include "app/designer/BuildProgressWindow.h"

#include <commctrl.h>

#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "app/ControlIds.h"
#include "app/ui/Controls.h"
#include "app/ui/Dpi.h"
#include "common/Errors.h"
#include "common/Threads.h"

namespace devudo {

namespace {

constexpr UINT kBuildEnded = WM_APP + 1;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kShowTimer = 2;
constexpr UINT kRefreshMs = 100;
constexpr UINT kShowAfterMs = 300;
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 100;

// The owner disabled while the build runs; enabled again before the window
// goes, so that activation returns to it.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner) : owner_(owner) { wasEnabled_ = EnableWindow(owner_, FALSE) == FALSE; }
    ~DisabledOwner() { Restore(); }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;
    void Restore() {
        if (wasEnabled_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
        wasEnabled_ = false;
    }

private:
    HWND owner_;
    bool wasEnabled_ = false;
};

// The packing thread. It posts its end to the window; left before that (an
// error on this side), it is asked to cancel and waited for. A thread that
// cannot start is the build's error, with the reason.
class BuildThread {
public:
    BuildThread(TBuildTally& tally, std::function<void()> build, HWND window) : tally_(tally) {
        try {
            thread_ = std::thread([this, build = std::move(build), window] {
                try {
                    build();
                } catch (...) {
                    error_ = std::current_exception();
                }
                ended_ = true;
                PostMessageW(window, kBuildEnded, 0, 0);
            });
        } catch (const std::exception&) {
            throw Exception(ThreadNotStartedText("tworzenia instalki"));
        }
    }
    ~BuildThread() {
        if (!thread_.joinable()) return;
        tally_.RequestCancel();
        thread_.join();
    }
    BuildThread(const BuildThread&) = delete;
    BuildThread& operator=(const BuildThread&) = delete;

    bool Ended() const { return ended_; }
    // After Ended: what the build threw, or null.
    std::exception_ptr Join() {
        thread_.join();
        return error_;
    }

private:
    TBuildTally& tally_;
    std::atomic<bool> ended_{false};
    std::exception_ptr error_;
    std::thread thread_;  // last: started when the rest stands
};

}  // namespace

TBuildProgressWindow::TBuildProgressWindow(HWND owner, HFONT font, TBuildTally& tally) : tally_(tally) {
    RegisterWindowClass(kClassName);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT frame = {0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Over the middle of the designer.
    RECT ownerRect = {};
    GetWindowRect(owner, &ownerRect);
    const int x = (ownerRect.left + ownerRect.right - width) / 2;
    const int y = (ownerRect.top + ownerRect.bottom - height) / 2;
    CreateHandle(exStyle, kClassName, "Tworzenie instalki", style, x, y, width, height, owner);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    line_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, Scaled(12),
                            Scaled(12), Scaled(kClientWidth - 24), Scaled(16), Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BUILDPROGRESSLINE)), instance, nullptr);
    SendMessageW(line_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, Scaled(12), Scaled(34),
                           Scaled(kClientWidth - 24), Scaled(18), Handle(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BUILDPROGRESSBAR)), instance, nullptr);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kBarScale);
    cancel_ = CreateButton(Handle(), IDC_BUILDCANCEL, "Anuluj", {(kClientWidth - 80) / 2, 64, 80, 25}, font);
    Refresh();
    SetTimer(Handle(), kRefreshTimer, kRefreshMs, nullptr);
    SetTimer(Handle(), kShowTimer, kShowAfterMs, nullptr);
}

void TBuildProgressWindow::Run(HWND owner, HFONT font, TBuildTally& tally, std::function<void()> build) {
    TBuildProgressWindow window(owner, font, tally);
    DisabledOwner disabled(owner);
    BuildThread thread(tally, std::move(build), window.Handle());
    MSG message;
    while (!thread.Ended()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The application is ending: the build stops, the quit is left for the main loop.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            tally.RequestCancel();
            break;
        }
        if (!IsDialogMessageW(window.Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    std::exception_ptr error = thread.Join();
    disabled.Restore();
    window.DestroyHandle();
    if (error) std::rethrow_exception(error);
}

void TBuildProgressWindow::Refresh() {
    const TBuildState state = tally_.State();
    const std::string line = BuildStateLine(state);
    // Set only when it changes, so the line does not flicker on every tick.
    if (GetControlText(line_) != line) SetControlText(line_, line);
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(BuildStatePosition(state, kBarScale)), 0);
}

void TBuildProgressWindow::CancelClick() {
    tally_.RequestCancel();
    // Pressed once is enough: the build stops at its next check point.
    EnableWindow(cancel_, FALSE);
}

LRESULT TBuildProgressWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(Handle(), kShowTimer);
            Refresh();
            ShowWindow(Handle(), SW_SHOW);
            SetFocus(cancel_);
        } else if (wParam == kRefreshTimer) {
            Refresh();
        }
        return 0;
    case WM_COMMAND:
        // The button, Escape (IDCANCEL from the dialog manager) alike.
        if (LOWORD(wParam) == IDC_BUILDCANCEL || LOWORD(wParam) == IDCANCEL) CancelClick();
        return 0;
    case WM_CLOSE:
        CancelClick();
        return 0;
    case kBuildEnded:
        return 0;
    default:
        return DefaultHandler(message, wParam, lParam);
    }
}

}  // namespace devudo
