#pragma once
// Support for the designer's tests: the main window made in this process on a
// copy of the built program, and watchers that answer the windows its
// handlers open (file dialogs, questions, notices, error boxes), in this
// process or in a started one.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {

// The designer window in this process. A copy of the built program in a
// scratch folder stands as the program's own file, so that proposed names
// land in that folder and a built installer is a real one.
class DesignerWindow {
public:
    explicit DesignerWindow(std::vector<std::string> arguments = {}, const std::string& programName = "devudo.exe");
    ~DesignerWindow();
    DesignerWindow(const DesignerWindow&) = delete;
    DesignerWindow& operator=(const DesignerWindow&) = delete;

    TForm1& Form() { return *form_; }
    HWND Window() const { return form_->Handle(); }
    HWND Control(int id) const { return FindControl(form_->Handle(), id); }
    std::string Text(int id) const { return ControlText(Control(id)); }
    const std::string& Folder() const { return folder_.Path(); }
    const std::string& Program() const { return program_; }
    // A click with the mouse on the tab of the page, as the user makes it.
    void ClickTab(int index);
    // The visible designer page (0 "Start" .. 5 "Koniec"), -1 when none or several.
    int VisiblePage() const;

private:
    ScratchDir folder_;
    std::string program_;
    std::unique_ptr<TForm1> form_;
};

// The file list's entries as "text|1" (marked) or "text|0".
std::vector<std::string> FileEntries(HWND listBox);
// The colour of the banner strip near its top left corner, on the screen.
COLORREF BannerPixel(HWND form);

// A visible top-level window of the process whose class is className and
// which passes the test; nullptr when there is none.
HWND FindProcessWindow(DWORD processId, const std::string& className, const std::function<bool(HWND)>& test = {});

// Watches on its own thread for a window of the process (this one unless told
// otherwise) and acts on it once; Join tells whether the window was seen. The
// code under test meanwhile runs its modal loop on the test's thread.
class WindowWatcher {
public:
    WindowWatcher(std::string className, std::function<bool(HWND)> test, std::function<void(HWND)> act,
                  DWORD processId = GetCurrentProcessId(), DWORD timeoutMs = 15000);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;
    bool Join();

private:
    std::atomic<bool> seen_{false};
    std::thread thread_;
};

// What a file dialog showed when it opened.
struct FileDialogSeen {
    bool seen = false;
    std::string caption;
    std::string startName;  // the name box
    std::string filter;     // the file type box (empty without a filter)
    bool overwriteQuestion = false;
};

// Answers the next file dialog: notes what it shows, types the name into its
// name box and presses OK; an empty name presses Cancel. AcceptShown presses
// OK on the name the dialog shows. A question that follows (replace the
// existing file?) is answered Yes.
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
// Presses the button with the id (100 "&Tak", 101 "&Nie", 102 "OK") of the
// next message dialog of the process and notes its text.
class MessageFormAnswer {
public:
    MessageFormAnswer(int buttonId, DWORD processId = GetCurrentProcessId());
    const MessageSeen& Join();

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};
// Presses OK on the next standard error box of the process and notes its text.
class ErrorBoxAnswer {
public:
    explicit ErrorBoxAnswer(DWORD processId = GetCurrentProcessId(), DWORD timeoutMs = 15000);
    const MessageSeen& Join();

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

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};

// Drops a WM_QUIT left in this thread's queue by a closed main window, so
// that the next modal loop of a test does not end at once.
void DropQuitMessage();

}  // namespace devudo::test
