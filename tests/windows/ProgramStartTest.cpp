// The built program started as a process under Wine, in a real window.
#include <gtest/gtest.h>

#include "windows/WinTestSupport.h"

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

}  // namespace
}  // namespace devudo::test
