#pragma once
// The application's own window: never seen itself (it has no size), it carries
// the application title as the program's taskbar entry. The main window is
// owned by it, so the main window's caption and the taskbar text can differ.
#include "app/ui/Window.h"

namespace devudo {

class TApplicationWindow : public TWindow {
public:
    TApplicationWindow();
    // Shows the taskbar entry (the window itself stays zero-sized).
    void ShowEntry();
    // Minimises the entry and hides the main window with it; restoring the
    // entry shows the main window again.
    void Fold();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The window that should have the focus when the entry is activated: the
    // main window, or the box that holds it disabled.
    static HWND WindowToActivate();
    bool mainFolded_ = false;
};

}  // namespace devudo
