// The main window's frame and the role pages built on it, in a plain host
// window of the test: the handlers registered by the pages run for their
// controls only, and the pages work without the main window around them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>

#include "app/ControlIds.h"
#include "app/PageFrame.h"
#include "app/installer/InstallerPages.h"
#include "app/uninstaller/UninstallerPage.h"
#include "support/WinTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

const char* const kHostClass = "TPageFrameTestHost";

// A window that passes its controls' notifications to the frame, as the main
// window does, and counts the closes asked of it instead of closing.
class FrameHost : public TWindow {
public:
    FrameHost() {
        RegisterWindowClass(kHostClass);
        CreateHandle(WS_EX_CONTROLPARENT, kHostClass, "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr);
        frame = std::make_unique<TPageFrame>(*this, "C:\\Tarvelo\\devudo.exe");
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }

    std::unique_ptr<TPageFrame> frame;
    int closesAsked = 0;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        switch (message) {
        case WM_COMMAND:
            frame->RunCommandHandler(wParam, lParam);
            return 0;
        case WM_NOTIFY:
            if (frame->RunNotifyHandler(reinterpret_cast<NMHDR*>(lParam), result)) return result;
            break;
        case WM_CLOSE:
            ++closesAsked;
            return 0;
        }
        return DefaultHandler(message, wParam, lParam);
    }
};

void Click(HWND control) { SendMessageA(control, BM_CLICK, 0, 0); }

TEST(PageFrame, HandlersRunForTheirControlAndCodeOnly) {
    FrameHost host;
    TPageFrame& frame = *host.frame;
    std::unique_ptr<TPanel> page = frame.CreatePage(IDC_PANEL0);
    HWND first = CreateButton(page->Handle(), 1, "1", {0, 0, 40, 20}, frame.FormFont());
    HWND second = CreateButton(page->Handle(), 2, "2", {50, 0, 40, 20}, frame.FormFont());
    HWND edit = CreateEdit(page->Handle(), 3, {100, 0, 80, 20}, frame.FormFont());
    std::string heard;
    frame.OnClick(first, [&] { heard += "first;"; });
    frame.OnCommand(edit, EN_CHANGE, [&] { heard += "edit;"; });

    Click(second);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    Click(first);
    EXPECT_EQ(heard, "edit;first;") << "a control without a handler is heard by none";

    // A handler that puts another in its place while it runs: it ends, and
    // the next click runs the new one.
    heard.clear();
    frame.OnClick(first, [&] {
        frame.OnClick(first, [&] { heard += "replacement;"; });
        heard += "replacing;";
    });
    Click(first);
    Click(first);
    EXPECT_EQ(heard, "replacing;replacement;");

    // A notification's handler gives the message's result; other codes go on
    // to the window's default.
    frame.OnNotify(first, NM_CUSTOMDRAW, [](NMHDR* header) -> LRESULT { return header->idFrom + 40; });
    NMHDR header{first, 2, static_cast<UINT>(NM_CUSTOMDRAW)};
    EXPECT_EQ(SendMessageA(host.Handle(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header)), 42);
    header.code = static_cast<UINT>(NM_CLICK);
    EXPECT_EQ(SendMessageA(host.Handle(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header)), 0);
}

TEST(PageFrame, TitleOnTheBannerAndCloseAskedOfTheWindow) {
    FrameHost host;
    host.frame->SetBannerTitle("Zażółć Vostrel");
    EXPECT_EQ(host.frame->BannerTitle(), "Zażółć Vostrel");
    EXPECT_EQ(ControlText(FindControl(host.Handle(), IDC_LTYTUL)), "Zażółć Vostrel");
    host.frame->Close();
    EXPECT_TRUE(WaitUntil([&] { return host.closesAsked == 1; }, 2000));
}

BOOL CALLBACK FindToolTips(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(param);  // owner, tool tips
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0 || GetWindow(window, GW_OWNER) != found->first) return TRUE;
    found->second = window;
    return FALSE;
}

// Read as UTF-16, so that a code page on the way would show.
TEST(PageFrame, TitleAndHintsShowEveryPolishLetter) {
    const std::string polish = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    const devudo::WideString shown = L"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    FrameHost host;
    host.frame->SetBannerTitle(polish);
    wchar_t title[64] = {};
    GetWindowTextW(FindControl(host.Handle(), IDC_LTYTUL), title, 64);
    EXPECT_EQ(title, shown);

    std::unique_ptr<TPanel> page = host.frame->CreatePage(IDC_PANEL0);
    HWND button = CreateButton(page->Handle(), 1, "1", {0, 0, 40, 20}, host.frame->FormFont());
    host.frame->AddHint(button, polish);
    std::pair<HWND, HWND> toolTips{host.Handle(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindToolTips, reinterpret_cast<LPARAM>(&toolTips));
    ASSERT_NE(toolTips.second, nullptr);
    wchar_t hint[80] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.hwnd = page->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = hint;
    SendMessageW(toolTips.second, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(devudo::WideString(hint), shown);
}

TEST(InstallerPagesOnAFrame, LicenceAndConfigurationPagesLeadToEachOther) {
    FrameHost host;
    TInstallerPages pages(*host.frame);
    const auto front = [&] { return FrontChildId(host.Handle(), {IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST}); };
    ASSERT_EQ(front(), IDC_PANELLIC);
    EXPECT_FALSE(IsWindowEnabled(pages.BOK));

    Click(pages.BOK);  // a disabled button is not clicked; the handler refuses as well
    pages.ShowConfigurationPage();
    EXPECT_EQ(front(), IDC_PANELLIC) << "the licence is not accepted";

    Click(pages.CBLic);
    EXPECT_TRUE(IsWindowEnabled(pages.BOK));
    Click(pages.BOK);
    EXPECT_EQ(front(), IDC_PANELKONF);
    Click(pages.BWstecz2);
    EXPECT_EQ(front(), IDC_PANELLIC);
    EXPECT_TRUE(IsWindowEnabled(pages.BOK)) << "the licence stays accepted";

    // Pages of a program that is no installer never install: nothing is read,
    // nothing asked.
    Click(pages.BOK);
    ErrorBoxAnswer error;
    MessageFormAnswer message(kMessageFormNo);
    Click(pages.BOK2);
    EXPECT_FALSE(error.Finish().seen) << error.Finish().text;
    EXPECT_FALSE(message.Finish().seen) << message.Finish().text;
    EXPECT_EQ(front(), IDC_PANELKONF);
    EXPECT_EQ(ControlText(pages.BZak), "Anuluj");
    EXPECT_EQ(GetWindowTextLengthA(pages.memoInst), 0);
    EXPECT_TRUE(pages.MayClose());
}

TEST(UninstallerPageOnAFrame, ShowsTheRecordAndClosesTheWindow) {
    FrameHost host;
    TUninstallerPage page(*host.frame);
    {
        // Before start-up has made it the uninstaller's, "Odinstaluj" asks nothing.
        MessageFormAnswer question(kMessageFormNo);
        Click(page.BOdinst);
        EXPECT_FALSE(question.Finish().seen) << question.Finish().text;
    }
    TUninstallerPackage head;
    head.Title = "Tarvelo Vostrel";
    head.Record = "[pliki programu]\r\nC:\\P\\app.exe\r\n";
    page.StartUninstaller(head);
    EXPECT_EQ(host.frame->BannerTitle(), head.Title);
    EXPECT_EQ(WindowText(host.Handle()), "Deinstalacja programu");
    EXPECT_EQ(ControlText(page.MemoOdinst), head.Record);
    EXPECT_TRUE(page.MayClose());

    Click(page.Button2);
    EXPECT_TRUE(WaitUntil([&] { return host.closesAsked == 1; }, 2000));
}

}  // namespace
}  // namespace devudo::test
