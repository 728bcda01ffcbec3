// ShowTimedNotice: a borderless blue window with the text in bold yellow that
// stays for a given time while the caller's window events go on being served.
#include "dialogs/TimedNotice.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "app/ui/Application.h"
#include "app/ui/Dpi.h"
#include "app/ui/Window.h"
#include "common/TextUtils.h"
#include "dialogs/mojeDialog.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {
namespace {

const COLORREF kNoticeBackground = RGB(0, 0, 255);
const COLORREF kNoticeTextColour = RGB(255, 255, 0);
// These are added, scaled through Scaled, to the measured text width and height so the text has
// room inside the window.
constexpr int kNoticeExtraWidth = 15;
constexpr int kNoticeExtraHeight = 5;

// Measured as it is shown: in UTF-16.
SIZE TextExtent(HDC dc, const std::string& text) {
    const WideString wide = Widen(text);
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size;
}

int TextWidth(HDC dc, const std::string& text) { return TextExtent(dc, text).cx; }
int TextHeight(HDC dc, const std::string& text) { return TextExtent(dc, text).cy; }

class TTimedNotice : public TWindow {
public:
    explicit TTimedNotice(const std::string& text) : text_(text) {
        LOGFONTW formFont = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(formFont), &formFont);
        // Measured in the form font's regular weight, shown in bold.
        LOGFONTW measuring = formFont;
        measuring.lfWeight = FW_NORMAL;
        // The notice owns both fonts for its whole life, because WM_PAINT selects boldFont_ on
        // every repaint.
        measuringFont_.Reset(CreateFontIndirectW(&measuring));
        LOGFONTW bold = formFont;
        bold.lfWeight = FW_BOLD;
        boldFont_.Reset(CreateFontIndirectW(&bold));

        RegisterWindowClass(kTimedNoticeClassName, 0, nullptr);
        // The popup starts with zero size and is owned by the main window. WS_EX_TOOLWINDOW keeps
        // it off the taskbar and WS_EX_TOPMOST keeps it above other windows.
        CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kTimedNoticeClassName, "", WS_POPUP, 0, 0, 0, 0,
                     Application().MainWindow());
        // Measuring must wait until the handle exists, because MeasureWindow takes its device
        // context from that handle.
        SIZE size = MeasureWindow();
        // The window is centred on the primary screen without being activated, so the caller's
        // window keeps the focus.
        SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The window is destroyed with the object, so the notice disappears as soon as ShowTimedNotice
    // returns.
    ~TTimedNotice() override { DestroyHandle(); }

    void Show() {
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        UpdateWindow(Handle());
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Returning 1 tells the system the background has been painted, here with a brush that
        // lives only for this fill.
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(Handle(), &r);
            UniqueGdiObject brush(CreateSolidBrush(kNoticeBackground));
            FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(brush.Get()));
            return 1;
        }
        case WM_PAINT: {
            PaintDC dc(Handle());
            RECT r;
            GetClientRect(Handle(), &r);
            SelectedObject selected(dc.Get(), boldFont_.Get());
            SetTextColor(dc.Get(), kNoticeTextColour);
            SetBkMode(dc.Get(), TRANSPARENT);
            // The text is word-wrapped inside the client rectangle, and DT_NOPREFIX shows "&" as
            // it is instead of as an underline.
            DrawTextW(dc.Get(), Widen(text_).c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            return 0;
        }
        case WM_MOUSEACTIVATE:
            // A click on the notice does not activate it.
            return MA_NOACTIVATE;
        default:
            return DefaultHandler(message, wParam, lParam);
        }
    }

private:
    // Lines are cut at carriage returns; a single line, or lines that all
    // measure nothing, take the width of the whole text.
    SIZE MeasureWindow() {
        WindowDC dc(Handle());
        SelectedObject selected(dc.Get(), measuringFont_.Get());
        // Each carriage return starts one more line, so "a\rb" counts 2.
        const int lines = CountChar('\r', text_) + 1;
        int width = 0;
        if (lines > 1)
            for (int i = 1; i <= lines; ++i) width = std::max(width, TextWidth(dc.Get(), GetToken(i, text_, '\r')));
        if (width == 0) width = TextWidth(dc.Get(), text_);
        // The height is the line count times the height of the whole text measured as one line,
        // plus the scaled padding.
        return SIZE{width + Scaled(kNoticeExtraWidth),
                    lines * TextHeight(dc.Get(), text_) + Scaled(kNoticeExtraHeight)};
    }

    std::string text_;
    UniqueGdiObject measuringFont_;
    UniqueGdiObject boldFont_;
};

}  // namespace

void ShowTimedNotice(const std::string& text, double seconds) {
    TTimedNotice notice(text);
    notice.Show();
    using Clock = std::chrono::steady_clock;
    // The seconds, which may be fractional, become a steady-clock deadline that changes to the
    // wall clock do not move.
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The do-while serves messages at least once, even for zero or negative seconds, so the shown
    // notice gets painted. It keeps polling until the deadline has passed.
    do {
        Application().ProcessMessages();
    } while (Clock::now() <= end);
}

}  // namespace devudo
