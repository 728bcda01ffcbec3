#pragma once
// Watchers that answer, from a thread of their own, the windows the code under
// test opens in this process or in a started one: file dialogs, the message
// dialog, the system's error box, the timed notice. The code under test
// meanwhile runs its modal loop on the test's thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace devudo::test {

// The buttons of the program's message dialog.
constexpr int kMessageFormYes = 100, kMessageFormNo = 101, kMessageFormOk = 102;

// Watches on its own thread for a window of the process (this one unless told
// otherwise) and acts on it once; Join tells whether the window was seen. The
// code under test meanwhile runs its modal loop on the test's thread.
class WindowWatcher {
public:
    // onTimeout, when given, runs on the watcher's thread if no window came.
    WindowWatcher(std::string className, std::function<bool(HWND)> test, std::function<void(HWND)> act,
                  DWORD processId = GetCurrentProcessId(), DWORD timeoutMs = 15000,
                  std::function<void()> onTimeout = {});
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;
    bool Join();
    // Ends the watch at once and joins, for when the code under test has
    // returned: a modal window it showed on this thread had to be answered
    // before it could return, so nothing more can come.
    bool Finish();

private:
    // Both before thread_: set before the thread starts.
    std::atomic<bool> seen_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// What a file dialog showed when it opened.
struct FileDialogSeen {
    bool seen = false;
    std::string caption;
    std::string startName;  // the name box
    std::string filter;     // the file type box (empty without a filter)
    HWND owner = nullptr;   // the window it is modal over
    bool overwriteQuestion = false;
};

// Answers the next file dialog: notes what it shows, types the name into its
// name box and presses OK; an empty name presses Cancel. AcceptShown presses
// OK on the name the dialog shows. A question that follows (replace the
// existing file?) is answered Yes.
//
// Under load Wine's file dialog has been seen to stop for good while it builds
// itself, hidden, on the test's thread. Should the dialog not show within a
// minute while such a hidden dialog of this process takes no message, the
// watcher says so and ends the process with kWineDialogHung, and
// tests/wine/wine-env.sh runs the program again.
constexpr UINT kWineDialogHung = 86;
class FileDialogAnswer {
public:
    enum class Mode { TypeOrCancel, AcceptShown };
    explicit FileDialogAnswer(const std::string& typed, DWORD processId = GetCurrentProcessId(),
                              Mode mode = Mode::TypeOrCancel);
    // Waits for the answer to be given and returns what was seen.
    const FileDialogSeen& Join();

private:
    FileDialogSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};

// The program's message dialog (TMessageForm) and the system message box.
struct MessageSeen {
    bool seen = false;
    std::string caption;
    std::string text;
};
// Presses the button with the id (kMessageFormYes, kMessageFormNo,
// kMessageFormOk) of the next message dialog of the process and notes its text.
class MessageFormAnswer {
public:
    MessageFormAnswer(int buttonId, DWORD processId = GetCurrentProcessId());
    const MessageSeen& Join();
    // For a message that must not come: see WindowWatcher::Finish.
    const MessageSeen& Finish();

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};
// Presses OK on the next standard error box of the process and notes its text.
class ErrorBoxAnswer {
public:
    explicit ErrorBoxAnswer(DWORD processId = GetCurrentProcessId(), DWORD timeoutMs = 15000);
    const MessageSeen& Join();
    // For when the action has returned: see WindowWatcher::Finish.
    const MessageSeen& Finish();

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};
// Notes whether the timed notice of the process appeared (its text is
// painted, not held as window text).
class NoticeWatcher {
public:
    explicit NoticeWatcher(DWORD processId = GetCurrentProcessId(), DWORD timeoutMs = 15000);
    const MessageSeen& Join();
    // For when the action has returned: the notice stands for a while before
    // it returns, so one it showed has been seen by then.
    const MessageSeen& Finish();

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};

}  // namespace devudo::test
