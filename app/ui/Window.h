#pragma once
// The one bridge between window procedures and C++ objects. A TWindow attaches
// itself to its window at WM_NCCREATE; every message then reaches HandleMessage.
// No exception crosses back into Windows: the silent abort is dropped, any other
// error is shown in the standard error box, and the program goes on.
#include <windows.h>

#include <string>

namespace devudo {

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return handle_; }
    // Destroys the window now (the object stays).
    void DestroyHandle();

protected:
    // Registers the class once per process with the bridge as its procedure.
    static void RegisterWindowClass(const char* className, UINT style = CS_DBLCLKS,
                                    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                    HICON icon = nullptr);
    // Creates the window with this object attached; throws when creation fails.
    void CreateHandle(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menuOrId = nullptr);

    // Messages not handled here go to DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Bridge(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND handle_ = nullptr;
};

}  // namespace devudo
