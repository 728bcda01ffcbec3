// ShowTimedNotice on a real window: seen while the caller waits, sized to its
// text, coloured, and gone when the call returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "dialogs/TimedNotice.h"
#include "dialogs/mojeDialog.h"
#include "shell/WideText.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// What a timer on the caller's thread saw while the notice was up. The timer
// only fires because the notice keeps serving window messages.
struct SeenNotice {
    int ticks = 0;
    HWND window = nullptr;
    RECT rect = {};
    bool visible = false;
    DWORD style = 0;
    int bluePixels = 0;
    int yellowPixels = 0;
    std::string screenshot;
    double observing = 0;  // seconds the observer itself took (pixels, screenshot)
    std::chrono::steady_clock::time_point firstSeen;
};
SeenNotice seen;

BOOL CALLBACK FindNotice(HWND window, LPARAM param) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) != kTimedNoticeClassName) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

void CountColours(const RECT& r) {
    for (DWORD rgb : ScreenPixels(r)) {
        if (rgb == 0x0000FF) ++seen.bluePixels;
        if (rgb == 0xFFFF00) ++seen.yellowPixels;
    }
}

void CALLBACK ObserveNotice(HWND, UINT, UINT_PTR, DWORD) {
    ++seen.ticks;
    if (seen.window != nullptr) return;
    HWND notice = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindNotice, reinterpret_cast<LPARAM>(&notice));
    if (notice == nullptr) return;
    const auto start = std::chrono::steady_clock::now();
    seen.firstSeen = start;
    seen.window = notice;
    seen.visible = IsWindowVisible(notice) != FALSE;
    seen.style = static_cast<DWORD>(GetWindowLongA(notice, GWL_STYLE));
    GetWindowRect(notice, &seen.rect);
    CountColours(seen.rect);
    if (!seen.screenshot.empty()) SaveScreenshot(notice, seen.screenshot);
    seen.observing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The notice's own rule: lines cut at CR, measured as shown (UTF-16) in the
// default GUI font's regular weight, + 15 wide and lines x text height + 5 high.
SIZE ExpectedSize(const std::vector<std::string>& lines, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto measure = [dc](const std::string& measured) {
        const devudo::WideString wide = Widen(measured);
        SIZE size;
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return size;
    };
    int width = 0;
    for (const std::string& line : lines) width = std::max<int>(width, measure(line).cx);
    const SIZE size = measure(text);
    if (lines.size() == 1) width = size.cx;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {width + 15, static_cast<LONG>(lines.size()) * size.cy + 5};
}

std::chrono::steady_clock::time_point returned;

double TimedCall(const std::string& text, double seconds, const std::string& screenshot = "") {
    seen = SeenNotice();
    seen.screenshot = screenshot;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, ObserveNotice);
    auto start = std::chrono::steady_clock::now();
    ShowTimedNotice(text, seconds);
    returned = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KillTimer(nullptr, timer);
    return elapsed;
}

TEST(TimedNotice, StaysForTheGivenTimeAndIsGoneAfterwards) {
    const double elapsed = TimedCall("Wykonano", 0.5, "timed-notice");
    EXPECT_GE(elapsed, 0.45);
    // On screen half a second, not a whole one: a time rounded up to seconds
    // fails here. Counted from the first sight of it (within a tick of its
    // showing), so that making the window, slow on a busy machine, is not.
    const double shown = std::chrono::duration<double>(returned - seen.firstSeen).count() - seen.observing;
    EXPECT_LT(shown, 0.95) << "the observer took " << seen.observing;
    ASSERT_NE(seen.window, nullptr) << "the notice was never seen while the caller waited";
    EXPECT_GE(seen.ticks, 3) << "window messages were not served during the wait";
    EXPECT_TRUE(seen.visible);
    EXPECT_FALSE(IsWindow(seen.window)) << "the notice outlived its call";
    EXPECT_EQ(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME), 0u) << "the notice has a border";

    const SIZE expected = ExpectedSize({"Wykonano"}, "Wykonano");
    EXPECT_EQ(seen.rect.right - seen.rect.left, expected.cx);
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, expected.cy);
    EXPECT_EQ(seen.rect.left, (GetSystemMetrics(SM_CXSCREEN) - expected.cx) / 2);
    EXPECT_EQ(seen.rect.top, (GetSystemMetrics(SM_CYSCREEN) - expected.cy) / 2);
    // Painted at once: a blue ground with yellow letters on it.
    EXPECT_GT(seen.bluePixels, expected.cx * expected.cy / 2);
    EXPECT_GT(seen.yellowPixels, 20);
}

TEST(TimedNotice, SizeFollowsTheLines) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one line", "Skojarzono pliki", {"Skojarzono pliki"}},
        {"wider second line", "Krótka\rZnacznie dłuższa druga linia", {"Krótka", "Znacznie dłuższa druga linia"}},
        {"wider first line", "Pierwsza, dłuższa linia\rDruga\rTrzecia", {"Pierwsza, dłuższa linia", "Druga", "Trzecia"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedCall(c.text, 0.2);
        ASSERT_NE(seen.window, nullptr);
        const SIZE expected = ExpectedSize(c.lines, c.text);
        EXPECT_EQ(seen.rect.right - seen.rect.left, expected.cx);
        EXPECT_EQ(seen.rect.bottom - seen.rect.top, expected.cy);
        EXPECT_FALSE(IsWindow(seen.window));
    }
}

}  // namespace
}  // namespace devudo::test
