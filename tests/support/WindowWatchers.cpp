#include "support/WindowWatchers.h"

#include "dialogs/MessageForm.h"
#include "dialogs/TimedNotice.h"
#include "shell/WideText.h"
#include "support/WinTestSupport.h"

#include <cstdio>

namespace devudo::test {

namespace {

constexpr int kFileNameBox = 0x47C;  // cmb13: the name box of the explorer-style dialog
constexpr int kFileTypeBox = 0x470;  // cmb1: the file type box
constexpr int kMessageBoxText = 0xFFFF;

HWND NameEdit(HWND dialog) {
    HWND box = GetDlgItem(dialog, kFileNameBox);
    if (box == nullptr) return nullptr;
    // The name box is a combo box, in some dialogs inside another one.
    HWND inner = FindWindowExW(box, nullptr, L"ComboBox", nullptr);
    HWND edit = FindWindowExW(inner != nullptr ? inner : box, nullptr, L"Edit", nullptr);
    return edit != nullptr ? edit : box;
}

bool IsFileDialog(HWND window) { return GetDlgItem(window, kFileNameBox) != nullptr; }

// A file dialog of this process that exists, unshown, and takes no message.
BOOL CALLBACK FindHungHiddenDialog(HWND w, LPARAM found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != GetCurrentProcessId() || IsWindowVisible(w) || !IsFileDialog(w)) return TRUE;
    DWORD_PTR answered = 0;
    if (SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answered) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// For a dialog that took no answer: what the process shows, on the error stream.
BOOL CALLBACK DescribeWindow(HWND w, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != static_cast<DWORD>(processId)) return TRUE;
    char name[64] = {};
    GetClassNameA(w, name, sizeof(name));
    DWORD_PTR answered = 0;
    const bool answers = SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answered) != 0;
    // The text is read only from a window that answers: reading it sends a message.
    fprintf(stderr, "  %p class %s owner %p visible %d answers %d text \"%s\"\n", static_cast<void*>(w), name,
            static_cast<void*>(GetWindow(w, GW_OWNER)), IsWindowVisible(w) ? 1 : 0, answers ? 1 : 0,
            answers ? WindowText(w).c_str() : "");
    return TRUE;
}

void DescribeWindowsOf(DWORD processId, const char* why) {
    fprintf(stderr, "watcher: %s; the windows of the process:\n", why);
    EnumWindows(DescribeWindow, static_cast<LPARAM>(processId));
    fflush(stderr);
}

// A modal window still settling on a busy machine may drop a press: press
// again while the window stays, a few times, then say what the process shows.
void PressUntilGone(HWND window, DWORD processId, const std::function<void()>& press) {
    for (int attempt = 0; attempt < 5 && IsWindow(window); ++attempt) {
        press();
        for (int i = 0; i < 100 && IsWindow(window); ++i) Sleep(30);
    }
    if (IsWindow(window)) DescribeWindowsOf(processId, "a window took no answer");
}

}  // namespace

WindowWatcher::WindowWatcher(std::string className, std::function<bool(HWND)> test, std::function<void(HWND)> act,
                             DWORD processId, DWORD timeoutMs, std::function<void()> onTimeout)
    : thread_([this, className = std::move(className), test = std::move(test), act = std::move(act), processId,
               timeoutMs, onTimeout = std::move(onTimeout)] {
          HWND window = nullptr;
          WaitUntil([&] { return finished_ || (window = FindTopWindow(processId, className, test)) != nullptr; },
                    timeoutMs);
          if (window == nullptr) {
              if (!finished_ && onTimeout) onTimeout();
              return;
          }
          seen_ = true;
          act(window);
      }) {}

WindowWatcher::~WindowWatcher() { Join(); }

bool WindowWatcher::Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
}

bool WindowWatcher::Finish() {
    finished_ = true;
    return Join();
}

FileDialogAnswer::FileDialogAnswer(const std::string& typed, DWORD processId, Mode mode) {
    watcher_ = std::make_unique<WindowWatcher>(
        "#32770", IsFileDialog,
        [this, typed, processId, mode](HWND dialog) {
            Sleep(300);  // the dialog fills its boxes after it shows
            seen_.caption = WindowText(dialog);
            seen_.owner = GetWindow(dialog, GW_OWNER);
            seen_.startName = ControlText(NameEdit(dialog));
            if (HWND types = GetDlgItem(dialog, kFileTypeBox)) seen_.filter = ControlText(types);
            const bool cancel = mode == Mode::TypeOrCancel && typed.empty();
            // A dialog still settling on a busy machine may drop a press: press
            // again until it goes. The question that follows OK (replace the
            // existing file?) is the dialog's own box; a box shown after the
            // dialog has gone belongs to the action that follows.
            for (int attempt = 0; attempt < 5 && IsWindow(dialog) && !seen_.overwriteQuestion; ++attempt) {
                if (cancel) {
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                } else {
                    DWORD_PTR ignored = 0;
                    if (mode == Mode::TypeOrCancel)
                        SendMessageTimeoutW(NameEdit(dialog), WM_SETTEXT, 0,
                                            reinterpret_cast<LPARAM>(Widen(typed).c_str()), SMTO_NORMAL, 2000,
                                            &ignored);
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                }
                for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
                    Sleep(30);
                    if (cancel || seen_.overwriteQuestion) continue;
                    HWND question = FindTopWindow(processId, "#32770", [dialog](HWND w) {
                        return w != dialog && !IsFileDialog(w) && GetWindow(w, GW_OWNER) == dialog;
                    });
                    if (question != nullptr) {
                        seen_.overwriteQuestion = true;
                        PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
                    }
                }
            }
            // Never leave the modal dialog, and with it the test, hanging: a
            // dialog that took no answer is cancelled and the test sees nothing chosen.
            if (IsWindow(dialog)) {
                DescribeWindowsOf(processId, "the file dialog took no answer");
                if (!seen_.overwriteQuestion) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        },
        processId, 60000, [processId] {
            if (processId != GetCurrentProcessId()) return;
            HWND hung = nullptr;
            EnumWindows(FindHungHiddenDialog, reinterpret_cast<LPARAM>(&hung));
            if (hung == nullptr) return;
            DescribeWindowsOf(processId, "the file dialog hung inside Wine while it was being made");
            fprintf(stderr, "watcher: the program ends with %u to be run again\n", kWineDialogHung);
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), kWineDialogHung);
        });
}

const FileDialogSeen& FileDialogAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

MessageFormAnswer::MessageFormAnswer(int buttonId, DWORD processId) {
    watcher_ = std::make_unique<WindowWatcher>(
        TMessageForm::kClassName, nullptr,
        [this, buttonId, processId](HWND form) {
            seen_.caption = WindowText(form);
            seen_.text = ControlText(GetDlgItem(form, kMessageControlId));
            PressUntilGone(form, processId, [form, buttonId] {
                PostMessageW(form, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(form, buttonId)));
            });
        },
        processId);
}

const MessageSeen& MessageFormAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

const MessageSeen& MessageFormAnswer::Finish() {
    seen_.seen = watcher_->Finish();
    return seen_;
}

ErrorBoxAnswer::ErrorBoxAnswer(DWORD processId, DWORD timeoutMs) {
    watcher_ = std::make_unique<WindowWatcher>(
        "#32770",
        // A box with its text and OK alone: not a file dialog, not a question.
        [](HWND w) {
            return !IsFileDialog(w) && GetDlgItem(w, kMessageBoxText) != nullptr && GetDlgItem(w, IDYES) == nullptr &&
                   GetDlgItem(w, IDOK) != nullptr;
        },
        [this, processId](HWND box) {
            seen_.caption = WindowText(box);
            seen_.text = ControlText(GetDlgItem(box, kMessageBoxText));
            PressUntilGone(box, processId, [box] { PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
        },
        processId, timeoutMs);
}

const MessageSeen& ErrorBoxAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

const MessageSeen& ErrorBoxAnswer::Finish() {
    seen_.seen = watcher_->Finish();
    return seen_;
}

NoticeWatcher::NoticeWatcher(DWORD processId, DWORD timeoutMs) {
    watcher_ = std::make_unique<WindowWatcher>(kTimedNoticeClassName, nullptr, [](HWND) {}, processId, timeoutMs);
}

const MessageSeen& NoticeWatcher::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

const MessageSeen& NoticeWatcher::Finish() {
    seen_.seen = watcher_->Finish();
    return seen_;
}

}  // namespace devudo::test
