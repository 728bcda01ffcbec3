#pragma once
// Support for the tests of the shell routines and the runtime environment:
// scratch folders on the real file system, small file helpers, and a watcher
// that answers a modal window which the code under test shows on this thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace devudo::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Path() ends in a backslash.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + relative.
    std::string operator/(const std::string& relative) const { return path_ + relative; }

private:
    std::string path_;
};

// Removes a tree without the routines under test: flags cleared, files
// deleted, folders removed. Quiet about what it cannot remove.
void RemoveTreeQuietly(const std::string& folder);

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
    bool Seen() const { return seen_; }

private:
    std::atomic<bool> seen_{false};  // before thread_: set before the thread starts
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
