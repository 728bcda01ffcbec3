// Message forms built with BuildMessageForm (hidden, never shown): their font,
// measured layout, default and cancel buttons, and the text Ctrl+C copies.
// The layout rules for other fonts: MessageFormLayoutRulesTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui/Application.h"
#include "common/Errors.h"
#include "dialogs/MessageForm.h"
#include "dialogs/mojeDialog.h"
#include "shell/WideText.h"
#include "support/DialogScript.h"
#include "support/MessageFormChildren.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Divider line of 27 dashes and CRLF; DialogText puts it before and after each of its three lines.
const std::string kCopiedDivider = std::string(27, '-') + "\r\n";

// Geometry of a child in its parent's client coordinates.
RECT ChildRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Measures texts in the font of a form, the way a reader of the layout rules
// would: the average character and the dialog units derived from it. Texts
// are measured as they are shown, in UTF-16.
class FormMeasure {
public:
    // Selects the form's own font into a window DC. The member initializers run in declaration
    // order (window_, dc_, old_), so dc_ already exists when old_ is taken. The average width is
    // truncated, for example 415 / 52 = 7.98 becomes 7, and y is the height of the letters.
    explicit FormMeasure(const TMessageForm& form)
        : window_(form.Handle()), dc_(GetDC(window_)),
          old_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0)))) {
        SIZE letters;
        GetTextExtentPoint32A(dc_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
        x = letters.cx / 52;
        y = letters.cy;
    }
    // The old font is put back before ReleaseDC, so the DC goes back as it was received.
    ~FormMeasure() {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    // MulDiv rounds half away from zero. With x = 7, 10 units give 17.5, which becomes 18, and 8
    // units give 14.
    int Horizontal(int units) const { return MulDiv(units, x, 4); }
    // With y = 16, 14 units give 28 and 10 units give 20.
    int Vertical(int units) const { return MulDiv(units, y, 8); }
    // The text wraps at half the screen width, because DT_CALCRECT with DT_WORDBREAK grows only
    // the bottom and narrows the right edge. DT_NOPREFIX keeps "&" as a visible character.
    SIZE Text(const std::string& text, UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX) const {
        RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
        DrawTextW(dc_, Widen(text).c_str(), -1, &r, DT_CALCRECT | flags);
        return {r.right, r.bottom};
    }
    // Starts from an empty rectangle that DT_CALCRECT with DT_SINGLELINE widens. Without
    // DT_NOPREFIX, the "&" of a caption marks a mnemonic and adds no width. The tests add 8 pixels
    // to this width.
    int Caption(ButtonKind kind) const {
        RECT r = {0, 0, 0, 0};
        DrawTextW(dc_, Widen(ButtonCaption(kind)).c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        return r.right;
    }
    // Average character width and height, which the tests also use for line and tab counts.
    int x, y;

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

// Compares face, height and weight with the system message font. The label and the OK button must
// use the very same HFONT handle as the form.
TEST(MessageFormLayout, FormUsesTheSystemMessageFont) {
    auto form = BuildMessageForm("Tekst", MessageKind::information, {ButtonKind::OK});
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    auto font = reinterpret_cast<HFONT>(SendMessageA(form->Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA used = {};
    GetObjectA(font, sizeof(used), &used);
    EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_EQ(used.lfWeight, metrics.lfMessageFont.lfWeight);
    for (const char* name : {"Message", "OK"})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(FindComponent(*form, name), WM_GETFONT, 0, 0)), font) << name;
}

TEST(MessageFormLayout, OneLineWarningWithIcon) {
    const std::string text = "Plik C:\\a.lc nie istnieje";
    auto form = BuildMessageForm(text, MessageKind::warning, {ButtonKind::OK});
    FormMeasure m(*form);
    const SIZE textSize = m.Text(text);
    // This case needs text lower than the 32-pixel icon; otherwise the text, not the icon, would
    // set the block's height.
    ASSERT_LT(textSize.cy, 32) << "the font is too large for this case";

    EXPECT_EQ(WindowText(form->Handle()), "Uwaga");
    // BuildMessageForm must leave the form hidden.
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    const DWORD style = GetWindowLongA(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

    HWND image = FindComponent(*form, "Image");
    ASSERT_NE(image, nullptr);
    const RECT imageRect = ChildRect(image);
    // The icon sits at the 8-unit margins and is 32 by 32 pixels.
    EXPECT_EQ(imageRect.left, m.Horizontal(8));
    EXPECT_EQ(imageRect.top, m.Vertical(8));
    EXPECT_EQ(Width(imageRect), 32);
    EXPECT_EQ(Height(imageRect), 32);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(image, STM_GETICON, 0, 0)), LoadIconA(nullptr, IDI_EXCLAMATION));

    HWND message = FindComponent(*form, "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(WindowText(message), text);
    const RECT messageRect = ChildRect(message);
    // The text starts after the margin, the icon and 10 units of spacing. With a font 7 wide that
    // is 14 + 32 + 18 = 64.
    EXPECT_EQ(messageRect.left, 32 + m.Horizontal(10) + m.Horizontal(8));
    EXPECT_EQ(messageRect.top, m.Vertical(8));
    EXPECT_EQ(Width(messageRect), textSize.cx);
    EXPECT_EQ(Height(messageRect), textSize.cy);

    // The icon raises the block to 32 pixels.
    const int buttonWidth = std::max(m.Horizontal(50), m.Caption(ButtonKind::OK) + 8);
    const int blockWidth = textSize.cx + 32 + m.Horizontal(10);
    RECT client;
    GetClientRect(form->Handle(), &client);
    // The client is as wide as the wider of the block and the button, plus both side margins.
    EXPECT_EQ(client.right, std::max(blockWidth, buttonWidth) + 2 * m.Horizontal(8));
    // With a 7 x 16 font: 32 + 28 + 20 + 32 = 112.
    EXPECT_EQ(client.bottom, 32 + m.Vertical(14) + m.Vertical(10) + 2 * m.Vertical(8));

    const RECT ok = ChildRect(FindComponent(*form, "OK"));
    // Integer division drops an odd pixel, so the button sits half a pixel left of centre.
    EXPECT_EQ(ok.left, (client.right - buttonWidth) / 2);
    EXPECT_EQ(ok.top, 32 + m.Vertical(8) + m.Vertical(10));
    EXPECT_EQ(Width(ok), buttonWidth);
    EXPECT_EQ(Height(ok), m.Vertical(14));

    RECT window;
    GetWindowRect(form->Handle(), &window);
    // The whole window, frame included, is centred on the screen.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - Width(window)) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - Height(window)) / 2);
}

TEST(MessageFormLayout, CustomKindHasTheApplicationTitleAndNoIcon) {
    // Set before building, so the form has to take the title as its caption for the custom kind.
    Application().SetTitle("Próbny program");
    const std::string text = "Bez ikony";
    auto form = BuildMessageForm(text, MessageKind::custom, {ButtonKind::OK});
    FormMeasure m(*form);
    const SIZE textSize = m.Text(text);
    EXPECT_EQ(WindowText(form->Handle()), "Próbny program");
    EXPECT_EQ(FindComponent(*form, "Image"), nullptr);
    const RECT messageRect = ChildRect(FindComponent(*form, "Message"));
    EXPECT_EQ(messageRect.left, m.Horizontal(8));
    RECT client;
    GetClientRect(form->Handle(), &client);
    // With no icon the block is as high as the text alone.
    EXPECT_EQ(client.bottom, textSize.cy + m.Vertical(14) + m.Vertical(10) + 2 * m.Vertical(8));
    EXPECT_EQ(ChildRect(FindComponent(*form, "OK")).top, textSize.cy + m.Vertical(8) + m.Vertical(10));
}

// Each kind has its own caption and system icon.
TEST(MessageFormLayout, KindCaptionsAndIcons) {
    const struct {
        MessageKind kind;
        const char* caption;
        LPCSTR icon;
    } cases[] = {
        {MessageKind::warning, "Uwaga", IDI_EXCLAMATION},
        {MessageKind::error, "Błąd", IDI_HAND},
        {MessageKind::information, "Informacja", IDI_ASTERISK},
        {MessageKind::confirmation, "Pytanie", IDI_QUESTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto form = BuildMessageForm("x", c.kind, {ButtonKind::OK});
        EXPECT_EQ(WindowText(form->Handle()), c.caption);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(FindComponent(*form, "Image"), STM_GETICON, 0, 0)),
                  LoadIconA(nullptr, c.icon));
    }
}

TEST(MessageFormLayout, LongTextWrapsAtHalfTheScreenWidth) {
    std::string text;
    // Forty repeats run far wider than half a screen, so the label must wrap.
    for (int i = 0; i < 40; ++i) text += "Nie mogę utworzyć folderu ";
    auto form = BuildMessageForm(text, MessageKind::error, {ButtonKind::OK});
    FormMeasure m(*form);
    const RECT messageRect = ChildRect(FindComponent(*form, "Message"));
    const int halfScreen = GetSystemMetrics(SM_CXSCREEN) / 2;
    EXPECT_LE(Width(messageRect), halfScreen);
    // Word wrapping leaves at most part of a word unused, so a width under three quarters of half
    // the screen would mean a narrower wrap width.
    EXPECT_GT(Width(messageRect), halfScreen * 3 / 4);
    EXPECT_GE(Height(messageRect), 5 * m.y) << "the text did not wrap onto several lines";
    EXPECT_EQ(Height(messageRect), m.Text(text).cy);
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, Width(messageRect) + 32 + m.Horizontal(10) + 2 * m.Horizontal(8));
    EXPECT_EQ(client.bottom, Height(messageRect) + m.Vertical(14) + m.Vertical(10) + 2 * m.Vertical(8));
}

// The two tabs expand to tab stops, so the label is wider than "abc" plus 8 average characters.
TEST(MessageFormLayout, TabsAreExpandedWhenMeasuring) {
    const std::string text = "a\tb\tc";
    auto form = BuildMessageForm(text, MessageKind::information, {ButtonKind::OK});
    FormMeasure m(*form);
    const RECT messageRect = ChildRect(FindComponent(*form, "Message"));
    EXPECT_EQ(Width(messageRect), m.Text(text).cx);
    // Two tab stops of eight average characters each.
    EXPECT_GT(Width(messageRect), m.Text("abc").cx + 8 * m.x);
}

TEST(MessageFormLayout, ButtonsShareOneWidthOfAtLeastFiftyUnits) {
    struct Case {
        const char* name;
        MessageButtons buttons;
    };
    const MessageButtons all = {ButtonKind::Yes,   ButtonKind::No,      ButtonKind::OK,       ButtonKind::Cancel,
                                ButtonKind::Abort, ButtonKind::Retry,   ButtonKind::Ignore,   ButtonKind::All,
                                ButtonKind::NoToAll, ButtonKind::YesToAll, ButtonKind::Help};
    const Case cases[] = {
        {"Yes No", {ButtonKind::Yes, ButtonKind::No}},
        {"OK", {ButtonKind::OK}},
        {"Abort Retry Ignore", {ButtonKind::Abort, ButtonKind::Retry, ButtonKind::Ignore}},
        {"Yes NoToAll YesToAll", {ButtonKind::Yes, ButtonKind::NoToAll, ButtonKind::YesToAll}},
        {"all", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = BuildMessageForm("Przyciski", MessageKind::confirmation, c.buttons);
        FormMeasure m(*form);
        // The common width is the largest of 50 units and every present caption plus 8.
        int expectedWidth = m.Horizontal(50);
        for (int i = 0; i < kButtonKindCount; ++i) {
            auto kind = static_cast<ButtonKind>(i);
            if (!c.buttons.Contains(kind)) continue;
            expectedWidth = std::max(expectedWidth, m.Caption(kind) + 8);
        }
        RECT client;
        GetClientRect(form->Handle(), &client);
        const int count = c.buttons.Count();
        const int groupWidth = count * expectedWidth + (count - 1) * m.Horizontal(4);
        // The group is centred and must not reach into the left margin.
        int x = (client.right - groupWidth) / 2;
        EXPECT_GE(x, m.Horizontal(8));
        // Buttons are expected left to right in ButtonKind order, whatever order the set was
        // written in. A kind not in the set must have no component.
        for (int i = 0; i < kButtonKindCount; ++i) {
            auto kind = static_cast<ButtonKind>(i);
            HWND button = FindComponent(*form, ButtonComponentName(kind));
            if (!c.buttons.Contains(kind)) {
                EXPECT_EQ(button, nullptr) << ButtonComponentName(kind);
                continue;
            }
            ASSERT_NE(button, nullptr) << ButtonComponentName(kind);
            EXPECT_EQ(WindowText(button), ButtonCaption(kind));
            const RECT r = ChildRect(button);
            EXPECT_EQ(r.left, x) << ButtonComponentName(kind);
            EXPECT_EQ(Width(r), expectedWidth) << ButtonComponentName(kind);
            EXPECT_EQ(Height(r), m.Vertical(14));
            x += expectedWidth + m.Horizontal(4);
        }
    }
}

TEST(MessageFormLayout, ALongCaptionWidensEveryButton) {
    // Of the program's captions "Tak w&szystko" is one of the longest.
    const MessageButtons buttons = {ButtonKind::Yes, ButtonKind::YesToAll};
    auto form = BuildMessageForm("Zastąpić?", MessageKind::confirmation, buttons);
    FormMeasure m(*form);
    const int widened = m.Caption(ButtonKind::YesToAll) + 8;
    // The font must make this caption longer than the minimum width; otherwise the test would not
    // show any widening.
    ASSERT_GT(widened, m.Horizontal(50)) << "this font fits every caption into the minimum width";
    EXPECT_EQ(Width(ChildRect(FindComponent(*form, "Yes"))), widened);
    EXPECT_EQ(Width(ChildRect(FindComponent(*form, "YesToAll"))), widened);
}

TEST(MessageFormLayout, ButtonCaptionsNamesAndResults) {
    const struct {
        ButtonKind kind;
        const char* name;
        const char* caption;
        int result;
    } cases[] = {
        {ButtonKind::Yes, "Yes", "&Tak", 6},
        {ButtonKind::No, "No", "&Nie", 7},
        {ButtonKind::OK, "OK", "OK", 1},
        {ButtonKind::Cancel, "Cancel", "Anuluj", 2},
        {ButtonKind::Abort, "Abort", "&Zaniechaj", 3},
        {ButtonKind::Retry, "Retry", "Po&nów", 4},
        {ButtonKind::Ignore, "Ignore", "Z&ignoruj", 5},
        {ButtonKind::All, "All", "&Wszystko", 8},
        {ButtonKind::NoToAll, "NoToAll", "Ni&e wszystko", 9},
        {ButtonKind::YesToAll, "YesToAll", "Tak w&szystko", 10},
        {ButtonKind::Help, "Help", "&Pomoc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(ButtonComponentName(c.kind), c.name);
        EXPECT_EQ(ButtonCaption(c.kind), c.caption);
        EXPECT_EQ(ButtonModalResult(c.kind), c.result);
    }
}

// The cases show the rules. The default button is OK if present, else Yes, else Retry. Escape
// answers Cancel, else No, else OK. Abort, Ignore and Help alone give neither.
TEST(MessageFormLayout, DefaultAndCancelButtons) {
    using K = ButtonKind;
    struct Case {
        const char* name;
        MessageButtons buttons;
        int defaultId;   // 0: none
        int cancelResult;  // mrNone: Escape presses nothing
    };
    const Case cases[] = {
        {"OK", {K::OK}, ButtonControlId(K::OK), mrOk},
        {"Yes No", {K::Yes, K::No}, ButtonControlId(K::Yes), mrNo},
        {"OK Cancel", {K::OK, K::Cancel}, ButtonControlId(K::OK), mrCancel},
        {"Yes No Cancel", {K::Yes, K::No, K::Cancel}, ButtonControlId(K::Yes), mrCancel},
        {"Yes OK No", {K::Yes, K::OK, K::No}, ButtonControlId(K::OK), mrNo},
        {"Abort Retry Ignore", {K::Abort, K::Retry, K::Ignore}, ButtonControlId(K::Retry), mrNone},
        {"Retry Cancel", {K::Retry, K::Cancel}, ButtonControlId(K::Retry), mrCancel},
        {"Abort Ignore", {K::Abort, K::Ignore}, 0, mrNone},
        {"Help", {K::Help}, 0, mrNone},
        {"none", {}, 0, mrNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = BuildMessageForm("Który?", MessageKind::confirmation, c.buttons);
        // DM_GETDEFID puts DC_HASDEFID in the high word only when a default button exists, and the
        // id in the low word.
        LRESULT defId = SendMessageA(form->Handle(), DM_GETDEFID, 0, 0);
        if (c.defaultId == 0) {
            EXPECT_NE(HIWORD(defId), DC_HASDEFID);
        } else {
            EXPECT_EQ(HIWORD(defId), DC_HASDEFID);
            EXPECT_EQ(LOWORD(defId), c.defaultId);
        }
        for (int i = 0; i < kButtonKindCount; ++i) {
            HWND button = GetDlgItem(form->Handle(), ButtonControlId(static_cast<ButtonKind>(i)));
            if (button == nullptr) continue;
            // Only the default button may have the BS_DEFPUSHBUTTON style.
            const bool isDefault = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            EXPECT_EQ(isDefault, ButtonControlId(static_cast<ButtonKind>(i)) == c.defaultId) << i;
        }
        // Escape reaches the form as the dialog manager's IDCANCEL command.
        SendMessageA(form->Handle(), WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(form->ModalResult(), c.cancelResult);
        // The close box always answers Cancel.
        SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
        // Read again after WM_CLOSE: the close box gives mrCancel even where Escape left mrNone.
        EXPECT_EQ(form->ModalResult(), mrCancel);
        if (c.buttons.Empty()) {
            RECT client;
            GetClientRect(form->Handle(), &client);
            FormMeasure m(*form);
            // With no buttons the width comes from the icon, the spacing and the text alone, plus
            // the margins.
            EXPECT_EQ(client.right, 32 + m.Horizontal(10) + m.Text("Który?").cx + 2 * m.Horizontal(8));
        }
    }
}

// The pointer is shared by every program on the display, and tests may run
// side by side: a check that another program's dialog disturbed is tried again.
TEST(MessageFormLayout, MousePointerGoesToTheDefaultButton) {
    DesktopLock desktop;
    constexpr int kAttempts = 3;
    int placed = 0, left = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The pointer is parked at a known spot, and just building the form, without showing it,
        // must move it to the centre of Yes.
        ASSERT_TRUE(SetCursorPos(3, 4));
        auto form = BuildMessageForm("Domyślny", MessageKind::confirmation, {ButtonKind::Yes, ButtonKind::No});
        POINT cursor;
        GetCursorPos(&cursor);
        RECT yes;
        GetWindowRect(FindComponent(*form, "Yes"), &yes);
        // The centre uses integer halves of the button's screen rectangle.
        if (cursor.x == yes.left + Width(yes) / 2 && cursor.y == yes.top + Height(yes) / 2) ++placed;

        // Without a default button the pointer stays where it is.
        ASSERT_TRUE(SetCursorPos(3, 4));
        auto withoutDefault = BuildMessageForm("Bez domyślnego", MessageKind::error, {ButtonKind::Abort});
        GetCursorPos(&cursor);
        if (cursor.x == 3 && cursor.y == 4) ++left;
        // One success of each check is enough, so up to three attempts absorb interference from
        // other programs.
        if (placed > 0 && left > 0) break;
    }
    EXPECT_GT(placed, 0) << "the pointer never went to the centre of \"&Tak\"";
    EXPECT_GT(left, 0) << "a dialog without a default button moved the pointer";
}

TEST(MessageFormLayout, RightToLeftReadingMirrorsTheLabel) {
    const std::string text = "Tekst od prawej";
    auto form = BuildMessageForm(text, MessageKind::warning, {ButtonKind::OK}, true);
    FormMeasure m(*form);
    HWND message = FindComponent(*form, "Message");
    EXPECT_TRUE(GetWindowLongA(message, GWL_EXSTYLE) & WS_EX_RTLREADING);
    RECT client;
    GetClientRect(form->Handle(), &client);
    const RECT r = ChildRect(message);
    // The left edge a left-to-right label would have. Mirroring puts the label that far from the
    // right edge, for example 228 - 64 - 150 = 14.
    const int leftToRightLeft = 32 + m.Horizontal(10) + m.Horizontal(8);
    EXPECT_EQ(r.left, client.right - leftToRightLeft - Width(r));
    // Measured with DT_RTLREADING too, so that the width is compared under the same reading order
    // as the label.
    EXPECT_EQ(Width(r), m.Text(text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_RTLREADING).cx);
}

TEST(MessageFormLayout, DialogTextHasFourDividersAroundThreeLines) {
    Application().SetTitle("Instalka");
    const struct {
        const char* name;
        MessageKind kind;
        MessageButtons buttons;
        std::string expected;
    } cases[] = {
        {"Confirm", MessageKind::confirmation, {ButtonKind::Yes, ButtonKind::No},
         kCopiedDivider + "Pytanie\r\n" + kCopiedDivider + "Tekst & co\r\n" + kCopiedDivider + "Tak   Nie   \r\n" + kCopiedDivider},
        {"custom", MessageKind::custom, {ButtonKind::OK, ButtonKind::NoToAll, ButtonKind::Help},
         kCopiedDivider + "Instalka\r\n" + kCopiedDivider + "Tekst & co\r\n" + kCopiedDivider + "OK   Nie wszystko   Pomoc   \r\n" +
             kCopiedDivider},
        {"no buttons", MessageKind::error, {},
         kCopiedDivider + "Błąd\r\n" + kCopiedDivider + "Tekst & co\r\n" + kCopiedDivider + "\r\n" + kCopiedDivider},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = BuildMessageForm("Tekst & co", c.kind, c.buttons);
        EXPECT_EQ(form->DialogText(), c.expected);
    }
}

TEST(MessageFormLayout, OnlyCtrlCCopies) {
    DesktopLock desktop;
    auto form = BuildMessageForm("Kopiuj", MessageKind::information, {ButtonKind::OK});
    // Taken once before the loop; every copying case must put exactly this text on the clipboard.
    const std::string copied = form->DialogText();
    const struct {
        const char* name;
        WORD key;
        TShiftState shift;
        bool copies;
    } cases[] = {
        {"Ctrl+C", 'C', ssCtrl, true},
        {"C", 'C', 0, false},
        {"Shift+C", 'C', ssShift, false},
        {"Ctrl+Shift+C", 'C', ssCtrl | ssShift, false},
        {"Ctrl+Alt+C", 'C', ssCtrl | ssAlt, false},
        {"Alt+C", 'C', ssAlt, false},
        {"Ctrl+V", 'V', ssCtrl, false},
        {"Ctrl+Insert", VK_INSERT, ssCtrl, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded for each case, so a copy from an earlier case cannot pass for this one.
        SetClipboardText("przed");
        // Calls the handler directly with the key and shift state; only C with Ctrl alone copies.
        form->CopyDialogText(c.key, c.shift);
        EXPECT_EQ(ClipboardText(), c.copies ? copied : "przed");
    }
}

TEST(MessageFormLayout, CopyFailsWhenTheClipboardIsHeld) {
    DesktopLock desktop;
    auto form = BuildMessageForm("Kopiuj", MessageKind::information, {ButtonKind::OK});
    SetClipboardText("przed");
    {
        // The holder is scoped to this block, so the clipboard is free again before the final
        // check reads it.
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Opened());
        try {
            form->CopyDialogText('C', ssCtrl);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Cannot open clipboard");
        }
    }
    // A copy that could not open the clipboard must leave its old text.
    EXPECT_EQ(ClipboardText(), "przed");
}

}  // namespace
}  // namespace devudo::test
