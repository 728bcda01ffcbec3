#pragma once
// Answering a modal dialog raised on the test's own thread: a script runs on a
// thread of its own, finds the dialog among the test thread's windows and acts
// on it as a user would (keys, clicks, the close box).
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

namespace devudo::test {

class DialogScript {
public:
    // Starts body at once; the thread that constructs the script is the one
    // whose windows it looks at.
    explicit DialogScript(std::function<void(DialogScript&)> body);
    // Joins; a dialog the script left open is closed so the test cannot hang.
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Waits for the end of the script, serving the test thread's messages
    // meanwhile (the script may still be talking to its windows).
    void Join();
    // True when, after the script, a dialog had to be closed for it.
    bool LeftDialogOpen() const { return leftOpen_; }

    // A visible top-level window of the test thread with this class, or nullptr.
    HWND WaitForWindow(const std::string& className, DWORD milliseconds = 10000) const;
    bool WaitUntilGone(HWND window, DWORD milliseconds = 5000) const;
    // Makes the dialog the foreground window, as a click on it would, and
    // waits until one of its controls has the focus. Other programs on the
    // display (tests running side by side) may have taken the foreground.
    bool BringToFront(HWND dialog, DWORD milliseconds = 5000) const;
    // Presses and releases key in the dialog with exactly the modifiers
    // (VK_SHIFT, VK_CONTROL, VK_MENU) held: the dialog is brought to the front,
    // key messages go to its focused control, the modifiers into the test
    // thread's keyboard state, and the call returns once the dialog's thread
    // has taken the key press. False when the modifiers did not stay held
    // (the window system reported its own keyboard state meanwhile).
    bool PressKey(HWND dialog, WORD key, std::initializer_list<WORD> modifiers = {}) const;
    // The control that has the keyboard focus in the test thread.
    HWND FocusedControl() const;
    DWORD GuiThread() const { return guiThread_; }

private:
    DWORD guiThread_;
    HANDLE done_;
    bool leftOpen_ = false;
    std::thread thread_;
};

// Tests that use what every program on the display shares (the clipboard,
// the mouse pointer, the foreground window) hold this lock, so that they do not
// disturb each other when ctest runs tests side by side.
class DesktopLock {
public:
    DesktopLock();
    ~DesktopLock();
    DesktopLock(const DesktopLock&) = delete;
    DesktopLock& operator=(const DesktopLock&) = delete;

private:
    HANDLE mutex_;
};

// Another thread keeps the clipboard open for a window of its own for as long
// as this object lives.
class ClipboardHolder {
public:
    ClipboardHolder();
    ~ClipboardHolder();
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    bool Opened() const { return opened_; }

private:
    HANDLE holding_;
    HANDLE release_;
    bool opened_ = false;
    std::thread thread_;
};

// Text on the clipboard as CF_TEXT ("" when there is none).
std::string ClipboardText();
void SetClipboardText(const std::string& text);

}  // namespace devudo::test
