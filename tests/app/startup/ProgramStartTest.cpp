// The built program started as a process under Wine, in a real window.
#include <gtest/gtest.h>

#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

TEST(ProgramStart, BareProgramOpensTheDesignerWindowAndClosesCleanly) {
    ChildProcess program(ProgramPath(), "");
    ASSERT_NE(program.Id(), 0u) << "cannot start " << ProgramPath();
    HWND window = WaitForTopWindow(program.Id(), "TForm1", 20000);
    ASSERT_NE(window, nullptr) << "no main window appeared";
    EXPECT_EQ(WindowText(window), "Instalka programu");
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 546);
    EXPECT_EQ(r.bottom - r.top, 349);
    SaveScreenshot(window, "designer-start");
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// The taskbar entry belongs to the application's own window, which owns the
// main window: minimising folds both, restoring the entry brings the main
// window back, and closing the entry closes the program.
TEST(ProgramStart, TheTaskbarEntryFoldsRestoresAndClosesTheProgram) {
    ChildProcess program(ProgramPath(), "");
    HWND window = WaitForTopWindow(program.Id(), "TForm1", 20000);
    ASSERT_NE(window, nullptr);
    HWND entry = GetWindow(window, GW_OWNER);
    ASSERT_NE(entry, nullptr) << "the main window has no owner";
    char name[64] = {};
    GetClassNameA(entry, name, sizeof(name));
    EXPECT_STREQ(name, "TApplication");
    EXPECT_TRUE(IsWindowVisible(entry));
    RECT r;
    GetWindowRect(entry, &r);
    EXPECT_EQ(r.right - r.left, 0) << "the entry's window itself is never seen";

    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(entry) && !IsWindowVisible(window); }, 10000))
        << "minimising the main window folds the entry and hides the window";
    SendMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(entry) && IsWindowVisible(window); }, 10000))
        << "restoring the entry shows the main window again";

    PostMessageA(entry, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.WaitForExit(20000), 0u);
}

}  // namespace
}  // namespace devudo::test
