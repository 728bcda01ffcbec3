#pragma once
// Child controls of the main window: the panels that stack as pages, and
// small factories for labels, buttons, check boxes and text boxes.
#include <windows.h>

#include <string>

#include "app/ui/Window.h"
#include "shell/WinHandles.h"

namespace devudo {

// A place in the design's pixels (at 96 DPI), as the pages are drawn.
struct ControlPlace {
    int x, y, width, height;
};
// A place in the screen's pixels: a design place scaled to the screen's DPI,
// or one worked out from measured text and system metrics.
struct ScreenPlace {
    int x, y, width, height;
};
ScreenPlace ToScreen(ControlPlace place);

// A panel without bevel that hosts controls. Notifications of its controls go
// to the window that owns the handlers (the main window).
class TPanel : public TWindow {
public:
    TPanel(TWindow& handlerWindow, HWND parent, int id, ScreenPlace place,
           COLORREF color = GetSysColor(COLOR_BTNFACE));
    // Brings the panel in front of its siblings (they all stay visible).
    void BringToFront();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void PaintBackground(HDC dc, const RECT& area);

private:
    TWindow& handlerWindow_;
    UniqueGdiObject brush_;
};

// The banner strip: its colour, a picture stretched over it, and the title label
// drawn transparently on top.
class TBannerPanel : public TPanel {
public:
    TBannerPanel(TWindow& handlerWindow, HWND parent, int id, ScreenPlace place);
    // Loads a Windows bitmap file (BMP bytes); throws when they are not one.
    void LoadPicture(const std::string& bmpBytes);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBackground(HDC dc, const RECT& area) override;

private:
    UniqueGdiObject picture_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};


// Factories. Every control gets the given font; focusable ones are tab stops
// unless told otherwise, in the order they are created. Design places are
// scaled to the screen's DPI here.
// A label as large as its text in the font; (x, y) in design pixels.
HWND CreateLabel(HWND parent, int id, const std::string& text, int x, int y, HFONT font);
HWND CreateButtonInPixels(HWND parent, int id, const std::string& caption, ScreenPlace place, HFONT font,
                          bool tabStop = true);
inline HWND CreateButton(HWND parent, int id, const std::string& caption, ControlPlace place, HFONT font,
                         bool tabStop = true) {
    return CreateButtonInPixels(parent, id, caption, ToScreen(place), font, tabStop);
}
HWND CreateCheckBox(HWND parent, int id, const std::string& caption, ControlPlace place, HFONT font);
HWND CreateEditInPixels(HWND parent, int id, ScreenPlace place, HFONT font, DWORD extraStyle = 0);
inline HWND CreateEdit(HWND parent, int id, ControlPlace place, HFONT font, DWORD extraStyle = 0) {
    return CreateEditInPixels(parent, id, ToScreen(place), font, extraStyle);
}
// A multi-line text box; extraStyle adds the scroll bars, read-only or wrapping.
HWND CreateMemo(HWND parent, int id, ControlPlace place, HFONT font, DWORD extraStyle);
// A log: a read-only text box that does not wrap, with a vertical scroll bar
// when vertical is set. Its horizontal scroll bar stands only while a line is
// wider than the box: its owner measures each line it writes with TextWidthIn
// and hands the widest to FitHorizontalScrollBar.
HWND CreateLogBox(HWND parent, int id, ControlPlace place, HFONT font, bool vertical);
int TextWidthIn(HWND control, const std::string& text);
void FitHorizontalScrollBar(HWND box, int widestLine);

// A text the user typed that has no Windows-1250 form is refused with
// EUnrepresentableText: the action reading it goes no further.
std::string GetControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
bool IsChecked(HWND checkBox);
void SetChecked(HWND checkBox, bool checked);

}  // namespace devudo
