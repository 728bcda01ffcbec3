#pragma once
// The application object: the program's title (its taskbar text), the main
// window, the processing of pending messages, the application-wide pointer and
// the standard error box that shows an error that no handler dealt with.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace devudo {

class TApplicationWindow;

class TApplication {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // The program's path; throws EUnrepresentableText when it has no
    // Windows-1250 form.
    const std::string& ExeName() const;

    // The window that carries the title as the taskbar entry and owns the
    // main window; made on first use (modes without a window never make it).
    HWND Handle();
    // Shows the taskbar entry; Minimize folds the entry and the main window.
    void ShowEntry();
    void Minimize();

    HWND MainWindow() const { return mainWindow_; }
    void SetMainWindow(HWND window) { mainWindow_ = window; }

    // Dispatches every pending message of this thread, then returns.
    void ProcessMessages();
    // Stands still for the given time while the windows answer their
    // messages; ends early once stop (when given) says so.
    void ProcessMessagesFor(unsigned milliseconds, const std::function<bool()>& stop = {});
    // The busy (hourglass) pointer for the whole application, or the normal one.
    void SetBusyCursor(bool busy);
    bool BusyCursor() const { return busy_; }

    // The standard error box: the error's own text, an OK button. The silent
    // abort is dropped without a box.
    void ShowException(const std::exception& error);
    void HandleCurrentException();

    static TApplication& Instance_();

private:
    TApplication();
    ~TApplication();
    void ShowErrorBox(const std::string& text);
    std::string title_;
    std::unique_ptr<TApplicationWindow> window_;
    std::string exeName_;
    std::string unrepresentableExeName_;  // shown with '?', when the path has no Windows-1250 form
    HWND mainWindow_ = nullptr;
    bool busy_ = false;
};

inline TApplication& Application() { return TApplication::Instance_(); }

}  // namespace devudo
