#include "support/WindowWatchers.h"

#include "dialogs/MessageForm.h"
#include "dialogs/TimedNotice.h"
#include "shell/WideText.h"
#include "support/WinTestSupport.h"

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

}  // namespace

WindowWatcher::WindowWatcher(std::string className, std::function<bool(HWND)> test, std::function<void(HWND)> act,
                             DWORD processId, DWORD timeoutMs)
    : thread_([this, className = std::move(className), test = std::move(test), act = std::move(act), processId,
               timeoutMs] {
          HWND window = nullptr;
          WaitUntil([&] { return finished_ || (window = FindTopWindow(processId, className, test)) != nullptr; },
                    timeoutMs);
          if (window == nullptr) return;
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
            if (mode == Mode::TypeOrCancel && typed.empty()) {
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            if (mode == Mode::TypeOrCancel)
                SendMessageW(NameEdit(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(typed).c_str()));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            // The dialog closes, or first asks whether to replace the file.
            // The question is the dialog's own box; a box shown after the
            // dialog has gone belongs to the action that follows.
            for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
                Sleep(30);
                HWND question = FindTopWindow(processId, "#32770", [dialog](HWND w) {
                    return w != dialog && !IsFileDialog(w) && GetWindow(w, GW_OWNER) == dialog;
                });
                if (question != nullptr) {
                    seen_.overwriteQuestion = true;
                    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
                    break;
                }
            }
        },
        processId);
}

const FileDialogSeen& FileDialogAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

MessageFormAnswer::MessageFormAnswer(int buttonId, DWORD processId) {
    watcher_ = std::make_unique<WindowWatcher>(
        TMessageForm::kClassName, nullptr,
        [this, buttonId](HWND form) {
            seen_.caption = WindowText(form);
            seen_.text = ControlText(GetDlgItem(form, kMessageControlId));
            PostMessageW(form, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(form, buttonId)));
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
        [this](HWND box) {
            seen_.caption = WindowText(box);
            seen_.text = ControlText(GetDlgItem(box, kMessageBoxText));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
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
