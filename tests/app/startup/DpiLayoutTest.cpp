// The built program on a display of more than 96 DPI (the state this program
// runs in is made with DEVUDO_EXPECTED_DPI dots per inch): every window is
// its design scaled by DPI / 96, its text in fonts scaled alike, and no control
// reaches past the page it stands on. Screenshots of each page are artefacts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/DpiScale.h"
#include "container/Package.h"
#include "dialogs/MessageForm.h"
#include "shell/WideText.h"
#include "support/DesignerTestSupport.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Reads the program's windows in the screen's pixels: an unaware process
// would be shown them as if at 96 DPI.
class DpiAwareProcess : public testing::Environment {
public:
    void SetUp() override { SetProcessDPIAware(); }
};
testing::Environment* const kAwareProcess = testing::AddGlobalTestEnvironment(new DpiAwareProcess);

int ExpectedDpi() {
    const char* value = std::getenv("DEVUDO_EXPECTED_DPI");
    return value != nullptr ? std::atoi(value) : 144;
}

int S(int designPixels) { return ScaleToDpi(designPixels, ExpectedDpi()); }

struct Box {
    int x, y, width, height;
};

std::string Describe(const Box& b) {
    std::ostringstream out;
    out << b.x << "," << b.y << " " << b.width << "x" << b.height;
    return out.str();
}

// The control's place in its parent's client area.
Box PlaceIn(HWND control, HWND parent) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return Box{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// One pixel either way: the design's pixels round to the screen's.
bool Near(const Box& actual, const Box& expected) {
    return std::abs(actual.x - expected.x) <= 1 && std::abs(actual.y - expected.y) <= 1 &&
           std::abs(actual.width - expected.width) <= 1 && std::abs(actual.height - expected.height) <= 1;
}

struct DesignPlace {
    int id;
    Box design;
};

// Each control stands on its page at its design place scaled.
void ExpectScaledPlaces(HWND window, const std::vector<DesignPlace>& places) {
    for (const DesignPlace& p : places) {
        HWND control = FindControl(window, p.id);
        ASSERT_NE(control, nullptr) << "control " << p.id;
        const Box expected{S(p.design.x), S(p.design.y), S(p.design.width), S(p.design.height)};
        const Box actual = PlaceIn(control, GetParent(control));
        EXPECT_TRUE(Near(actual, expected)) << "control " << p.id << ": " << Describe(actual) << ", expected "
                                            << Describe(expected);
    }
}

// No child of the page reaches past its client area.
void ExpectChildrenInside(HWND page) {
    RECT area;
    GetClientRect(page, &area);
    int children = 0;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        ++children;
        const Box b = PlaceIn(child, page);
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= area.right && b.y + b.height <= area.bottom)
            << "control " << GetDlgCtrlID(child) << " at " << Describe(b) << " on page " << GetDlgCtrlID(page)
            << " of " << area.right << "x" << area.bottom;
    }
    EXPECT_GT(children, 0) << "page " << GetDlgCtrlID(page) << " holds no control";
}

// The client area is the design's (the window at 96 DPI less its frame there)
// scaled; the banner runs across it and the pages fill the area under it.
void ExpectScaledFrame(HWND window) {
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    auto adjust = reinterpret_cast<AdjustForDpi>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi"));
    ASSERT_NE(adjust, nullptr) << "the frame at 96 DPI cannot be told";
    RECT frame{0, 0, 0, 0};
    ASSERT_TRUE(adjust(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), kDesignDpi));
    RECT client;
    GetClientRect(window, &client);
    const int designClientWidth = 546 - (frame.right - frame.left);
    const int designClientHeight = 349 - (frame.bottom - frame.top);
    EXPECT_NEAR(client.right, S(designClientWidth), 1) << "design client width " << designClientWidth;
    EXPECT_NEAR(client.bottom, S(designClientHeight), 1) << "design client height " << designClientHeight;

    const Box banner = PlaceIn(FindControl(window, IDC_PANEL1), window);
    EXPECT_EQ(Describe(banner), Describe({0, 0, static_cast<int>(client.right), S(73)}));
    for (int page : {IDC_PANEL0, IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST, IDC_PANELDEINST}) {
        const Box b = PlaceIn(FindControl(window, page), window);
        EXPECT_EQ(Describe(b), Describe({0, S(73), S(530), S(238)})) << "page " << page;
        EXPECT_LE(b.x + b.width, client.right) << "page " << page;
        EXPECT_LE(b.y + b.height, client.bottom) << "page " << page;
    }
}

// The size the text takes in the form's font (MS Sans Serif) of the given
// height in pixels, measured here.
SIZE TextSize(const std::string& text, int fontHeight) {
    HFONT font = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    // As shown: in UTF-16.
    const devudo::WideString wide = Widen(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::string Percent() { return std::to_string(ExpectedDpi() * 100 / kDesignDpi); }

void Screenshot(HWND window, const std::string& name) { SaveScreenshot(window, "dpi-" + Percent() + "-" + name); }

TEST(DpiLayout, TheDisplayHasTheDpiAsked) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, ExpectedDpi()) << "the Wine state was not made with this DPI";
    ASSERT_NE(dpi, kDesignDpi) << "at 96 DPI nothing here would be scaled";
}

TEST(DpiLayout, InstallerPagesDialogAndUninstallerAreScaled) {
    const std::string word = UniqueWord("DevudoDpi");
    TInstallerPackage package;
    package.Title = "Skala " + word;
    package.MasterRoot = "Bars\\" + word;
    package.Licence = "Licencja na 150 %";
    package.Files = {PackageFile("czytaj.txt", 0, "Czytaj mnie")};
    ScratchDir base;
    const std::string chosen = base.Path() + "cel";
    const std::string uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + package.Title;
    {
        StartedCopy installer(base.Path() + "inst.exe", InstallerPackageBytes(package));
        HWND window = installer.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(installer.FrontPage(), IDC_PANELLIC);
        ExpectScaledFrame(window);
        ExpectScaledPlaces(window, {{IDC_LTYTUL, {8, 20, 501, 38}},
                                    {IDC_RELIC, {12, 32, 501, 113}},
                                    {IDC_CBLIC, {12, 156, 97, 17}},
                                    {IDC_BOK, {328, 176, 75, 25}},
                                    {IDC_BCANCEL, {420, 176, 75, 25}},
                                    {IDC_EFOLDER, {76, 20, 393, 21}},
                                    {IDC_CBIKONAPULP, {12, 64, 165, 17}},
                                    {IDC_CBFOLDSTART, {12, 100, 177, 17}},
                                    {IDC_BOK2, {328, 176, 75, 25}},
                                    {IDC_BCANCEL2, {420, 176, 75, 25}},
                                    {IDC_BWSTECZ2, {236, 176, 75, 25}},
                                    {IDC_SPEEDBUTTON1, {480, 20, 23, 22}},
                                    {IDC_BZAK, {420, 176, 75, 25}},
                                    {IDC_MEMOINST, {8, 28, 497, 133}},
                                    {IDC_PROGRESSINST, {8, 180, 400, 17}},
                                    {IDC_MEMOODINST, {12, 28, 489, 133}},
                                    {IDC_BODINST, {328, 176, 75, 25}}});
        for (int page : {IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST, IDC_PANELDEINST, IDC_PANEL1})
            ExpectChildrenInside(installer.Control(page));

        // A label is as large as its text in the form's font: the font grew too.
        const Box label = PlaceIn(installer.Control(IDC_LABEL1), installer.Control(IDC_PANELLIC));
        const SIZE scaled = TextSize("Licencja", S(-11));
        EXPECT_EQ(label.x, S(12));
        EXPECT_EQ(label.width, scaled.cx);
        EXPECT_EQ(label.height, scaled.cy);
        EXPECT_GT(label.height, TextSize("Licencja", -11).cy) << "the text is as small as at 96 DPI";
        Screenshot(window, "wizard-1-licence");

        // The question on cancel: its icon is the screen's size and its
        // buttons stand inside it.
        installer.Click(IDC_BCANCEL);
        HWND dialog = installer.WaitForDialog(TMessageForm::kClassName);
        ASSERT_NE(dialog, nullptr) << "no question on cancel";
        const Box icon = PlaceIn(GetDlgItem(dialog, kImageControlId), dialog);
        EXPECT_EQ(icon.width, S(32));
        EXPECT_EQ(icon.height, S(32));
        ExpectChildrenInside(dialog);
        Screenshot(dialog, "question");
        PressMessageFormButton(dialog, 101);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));

        installer.Click(IDC_CBLIC);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(installer.Control(IDC_BOK)) != FALSE; }, 10000));
        installer.Click(IDC_BOK);
        ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
        installer.SetText(IDC_EFOLDER, chosen);
        Screenshot(window, "wizard-2-configuration");

        installer.Click(IDC_BOK2);
        ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ")) << installer.Text(IDC_MEMOINST);
        ASSERT_EQ(installer.FrontPage(), IDC_PANELINST);
        Screenshot(window, "wizard-3-progress-finished");
    }
    {
        StartedCopy remover(chosen + "\\Bars\\" + word + "\\deinst.exe");
        ASSERT_NE(remover.Window(), nullptr);
        ASSERT_EQ(remover.FrontPage(), IDC_PANELDEINST);
        ExpectScaledFrame(remover.Window());
        ExpectScaledPlaces(remover.Window(), {{IDC_MEMOODINST, {12, 28, 489, 133}},
                                              {IDC_BODINST, {328, 176, 75, 25}},
                                              {IDC_BUTTON2, {420, 176, 75, 25}}});
        Screenshot(remover.Window(), "uninstaller");
    }
    DeleteRegTree(HKEY_LOCAL_MACHINE, uninstallKey);
}

TEST(DpiLayout, DesignerPagesAreScaledAndNothingLeavesThem) {
    ScratchDir base;
    StartedCopy designer(base.Path() + "devudo.exe", "");
    HWND window = designer.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(designer.FrontPage(), IDC_PANEL0);
    ExpectScaledFrame(window);
    ExpectScaledPlaces(window, {{IDC_PAGECONTROL1, {4, 4, 522, 230}}});
    HWND tabs = designer.Control(IDC_PAGECONTROL1);
    ExpectChildrenInside(designer.Control(IDC_PANEL0));
    ExpectChildrenInside(tabs);

    const int pages[] = {IDC_TSSTART, IDC_TSLIC, IDC_TSFILES, IDC_TSRG, IDC_TSKOMEND, IDC_TSEND};
    const char* const names[] = {"start", "licencja", "pliki", "rejestr", "komendy", "koniec"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        if (i > 0) {
            // The arrow key moves the tab control to the next page, as a click would.
            PostMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
            PostMessageA(tabs, WM_KEYUP, VK_RIGHT, 0);
        }
        HWND page = designer.Control(pages[i]);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 10000)) << "page not shown";
        ExpectChildrenInside(page);
        Screenshot(window, "designer-page-" + std::to_string(i + 1) + "-" + names[i]);
    }
    ExpectScaledPlaces(window, {{IDC_SBLOAD, {12, 12, 121, 25}},
                                {IDC_SBLOADADD, {141, 12, 121, 25}},
                                {IDC_SBASSOC, {472, 12, 23, 22}},
                                {IDC_ETYTUL, {76, 60, 393, 21}},
                                {IDC_EBANER, {76, 92, 393, 21}},
                                {IDC_ELIC, {76, 16, 393, 21}},
                                {IDC_LBFILESFRAME, {12, 54, 457, 140}},
                                {IDC_SBADDFILE, {472, 54, 23, 22}},
                                {IDC_MEMOKOMEND, {12, 48, 483, 72}},
                                {IDC_MEMODEINST, {12, 142, 483, 54}},
                                {IDC_SBSAVE, {12, 16, 121, 25}},
                                {IDC_SBSAVETOPAYLOAD, {12, 52, 121, 25}}});
    // The registry grid's columns are scaled: the grid is wider than the
    // design's columns at 96 DPI by half of them.
    const Box grid = PlaceIn(designer.Control(IDC_VLEREG), designer.Control(IDC_TSRG));
    EXPECT_GE(grid.width, S(263) + S(179) + 2 + GetSystemMetrics(SM_CXVSCROLL));
}

// Each tab's label, measured in the tab control's own font, fits the tab the
// control made for it: the tabs are sized with the scaled font.
TEST(DpiLayout, DesignerTabLabelsFitTheirTabs) {
    DesignerWindow designer;
    HWND tabs = designer.Control(IDC_PAGECONTROL1);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 6);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(tabs, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(tabs);
    HGDIOBJ old = SelectObject(dc, font);
    for (int i = 0; i < 6; ++i) {
        wchar_t text[64] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        SIZE label = {};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &label);
        RECT tab = {};
        SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
        SCOPED_TRACE(Narrow(text));
        EXPECT_GT(label.cx, S(20)) << "the label is measured in the scaled font";
        EXPECT_LE(label.cx, tab.right - tab.left) << "label " << label.cx << " px, tab " << tab.right - tab.left;
        // The room either side of the label grows with the DPI as the label does.
        EXPECT_GE(tab.right - tab.left, label.cx + 2 * S(6)) << "label " << label.cx << " px, tab " << tab.right - tab.left;
        EXPECT_LE(label.cy, tab.bottom - tab.top);
    }
    SelectObject(dc, old);
    ReleaseDC(tabs, dc);
    Screenshot(designer.Window(), "designer-tabs");
}

}  // namespace
}  // namespace devudo::test
