#pragma once
// Support for the designer's tests: the main window made in this process on a
// copy of the built program. The windows its handlers open are answered by the
// watchers of WindowWatchers.h.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/designer/DesignerPages.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {

// The designer window in this process. A copy of the built program in a
// scratch folder stands as the program's own file, so that proposed names
// land in that folder and a built installer is a real one.
class DesignerWindow;
// Puts text into one of the designer's controls, as WM_SETTEXT does.
void SetText(DesignerWindow& designer, int id, const std::string& text);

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

// Answers the next browse-for-folder dialog of this process: selects the
// folder (a full path) and presses OK, or presses Cancel when none is given.
class FolderBrowseAnswer {
public:
    explicit FolderBrowseAnswer(const std::string& folder = "");
    explicit FolderBrowseAnswer(const WideString& folder);
    // True when the dialog came with the designer's title line ("Wskaż
    // folder") and showed the folder selected before OK, if one was given.
    bool Join();

private:
    const bool folderGiven_;
    std::atomic<bool> titled_{false};
    std::atomic<bool> selected_{false};
    WindowWatcher watcher_;
};

// Clicks the button that opens the browse-for-folder dialog, with a
// FolderBrowseAnswer for folder standing; true when the answer was given as
// asked. With other tests busy in the same Wine, its shell now and then never
// shows the folder in the tree; the answer then cancels, which changes
// nothing, and the user would choose again: up to three times.
bool BrowseForFolderWith(HWND button, const WideString& folder);

// Drops a WM_QUIT left in this thread's queue by a closed main window, so
// that the next modal loop of a test does not end at once.
void DropQuitMessage();

}  // namespace devudo::test
