#pragma once
// Support for the tests of the shell routines and the runtime environment:
// small file helpers on the real file system, and a watcher
// that answers a modal window which the code under test shows on this thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/TestFiles.h"

namespace devudo::test {

void WriteTextFile(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadTextFile(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
void MakeFolder(const std::string& path);
DWORD Attributes(const std::string& path);

// Holds a file open without sharing, so that it cannot be deleted.
class LockedFile {
public:
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool Locked() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Waits on its own thread for a visible top-level window of this process with
// the class name and hands it to answer (on that thread); the code under test
// meanwhile runs its modal loop on the test's thread. Seen() tells afterwards
// whether the window appeared at all.
class ModalWatcher {
public:
    ModalWatcher(const std::string& className, std::function<void(HWND)> answer, DWORD timeoutMs = 15000);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;
    // Waits for the watcher to finish; then Seen() is final.
    void Join();
    // Ends the watch at once and joins, for when the code under test has
    // returned: a modal window it showed on this thread had to be answered
    // before it could return, so nothing more can come.
    void Finish();
    bool Seen() const { return seen_; }

private:
    // Both before thread_: set before the thread starts.
    std::atomic<bool> seen_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The text of a child control by its id ("" when there is none).
std::string ChildText(HWND parent, int id);

// The program's message dialog (TMessageForm): its caption, its message text,
// and a press on its OK button.
struct MessageFormAnswer {
    std::string caption;
    std::string message;
};
std::function<void(HWND)> PressMessageFormOk(MessageFormAnswer& seen);

}  // namespace devudo::test
