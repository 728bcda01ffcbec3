#include "app/ui/Dpi.h"

#include "shell/WinHandles.h"

namespace devudo {

namespace {

// Present from Windows 10 1607; looked up so that older systems still start.
using GetDpiForSystemProc = UINT(WINAPI*)();
using AdjustWindowRectExForDpiProc = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

FARPROC User32Procedure(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
}

int AskScreenDpi() {
    if (auto getDpi = reinterpret_cast<GetDpiForSystemProc>(User32Procedure("GetDpiForSystem"))) {
        UINT dpi = getDpi();
        if (dpi > 0) return static_cast<int>(dpi);
    }
    WindowDC screen(nullptr);
    int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : kDesignDpi;
}

// The frame's width and height (outer less client) at the given DPI; at a DPI
// other than the screen's only where the system can tell it, else the
// screen's frame taken back to that DPI.
SIZE FrameSize(DWORD style, DWORD exStyle, int dpi) {
    RECT r = {0, 0, 0, 0};
    auto adjustForDpi = reinterpret_cast<AdjustWindowRectExForDpiProc>(User32Procedure("AdjustWindowRectExForDpi"));
    if (adjustForDpi != nullptr && adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return SIZE{r.right - r.left, r.bottom - r.top};
    r = RECT{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    SIZE frame{r.right - r.left, r.bottom - r.top};
    if (dpi != ScreenDpi()) {
        frame.cx = MulDiv(frame.cx, dpi, ScreenDpi());
        frame.cy = MulDiv(frame.cy, dpi, ScreenDpi());
    }
    return frame;
}

}  // namespace

int ScreenDpi() {
    static const int dpi = AskScreenDpi();
    return dpi;
}

SIZE ScaledWindowSize(int designWidth, int designHeight, DWORD style, DWORD exStyle) {
    const int dpi = ScreenDpi();
    if (dpi == kDesignDpi) return SIZE{designWidth, designHeight};
    const SIZE design = FrameSize(style, exStyle, kDesignDpi);
    const SIZE now = FrameSize(style, exStyle, dpi);
    return SIZE{ScaledOuterExtent(designWidth, design.cx, now.cx, dpi),
                ScaledOuterExtent(designHeight, design.cy, now.cy, dpi)};
}

}  // namespace devudo
