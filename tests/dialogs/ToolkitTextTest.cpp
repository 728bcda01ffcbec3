// Texts crossing between the toolkit (Windows-1250 inside) and its windows
// (UTF-16): every Polish letter arrives and comes back unchanged, a typed
// character with no Windows-1250 form is refused with its message. Every
// check reads the window's UTF-16 itself, so the tests mean the same at any
// code page of the machine.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/Application.h"
#include "app/ui/CheckListBox.h"
#include "app/ui/Controls.h"
#include "app/ui/RichEditText.h"
#include "app/ui/ValueListEditor.h"
#include "common/Errors.h"
#include "dialogs/ClipboardText.h"
#include "dialogs/MessageForm.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

// Every Polish letter, as the program holds it and as Windows shows it.
const std::string kPolish = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
const devudo::WideString kPolishWide = L"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
// Greek and Chinese: no Windows-1250 form.
const devudo::WideString kForeign = L"Ωmega 中";
const char* const kHostClass = "TToolkitTextTestHost";
constexpr int kStaticOfMessageBox = 0xFFFF;

devudo::WideString WideText(HWND window) {
    devudo::WideString text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

HFONT Font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// A plain window to put controls on; a message it is sent runs the action
// given, inside the window bridge, as a handler of the program does.
class Host : public TWindow {
public:
    explicit Host(const std::string& caption = "host") {
        RegisterWindowClass(kHostClass);
        CreateHandle(WS_EX_CONTROLPARENT, kHostClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr);
    }
    std::function<void()> onAction;
    static constexpr UINT kAction = WM_APP + 7;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kAction && onAction) {
            onAction();
            return 1;
        }
        return DefaultHandler(message, wParam, lParam);
    }
};

// Answers the next standard error box with OK and keeps its text as shown (UTF-16).
class ErrorBoxText {
public:
    ErrorBoxText()
        : watcher_("#32770",
                   [](HWND box) { return GetDlgItem(box, kStaticOfMessageBox) != nullptr && GetDlgItem(box, IDOK); },
                   [this](HWND box) {
                       text_ = WideText(GetDlgItem(box, kStaticOfMessageBox));
                       PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                   }) {}
    // The box's text, empty when none came.
    devudo::WideString Finish() { return watcher_.Finish() ? text_ : devudo::WideString(); }

private:
    devudo::WideString text_;
    WindowWatcher watcher_;
};

// The refusal the user reads, naming the text with its foreign characters as '?'.
devudo::WideString RefusalShown(const devudo::WideString& shownText) {
    return L"Nazwa „" + shownText +
           L"” zawiera znaki spoza strony kodowej Windows-1250 (tu pokazane jako ?), "
           L"których program nie potrafi zapisać. Wybierz nazwę bez nich.";
}

TEST(ToolkitText, ControlsShowAndGiveBackEveryPolishLetter) {
    Host host(kPolish);
    EXPECT_EQ(WideText(host.Handle()), kPolishWide) << "a window's caption as created";
    HWND parent = host.Handle();
    struct Case {
        const char* control;
        std::function<HWND()> make;  // made with the text where it can be
    };
    const std::vector<Case> cases = {
        {"label", [&] { return CreateLabel(parent, 1, kPolish, 0, 0, Font()); }},
        {"button", [&] { return CreateButton(parent, 2, kPolish, {0, 30, 200, 24}, Font()); }},
        {"check box", [&] { return CreateCheckBox(parent, 3, kPolish, {0, 60, 200, 24}, Font()); }},
        {"edit", [&] { return CreateEdit(parent, 4, {0, 90, 200, 24}, Font()); }},
        {"memo", [&] { return CreateMemo(parent, 5, {0, 120, 200, 60}, Font(), WS_VSCROLL); }},
        {"window", [&] { return host.Handle(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        HWND control = c.make();
        SetControlText(control, kPolish);
        EXPECT_EQ(WideText(control), kPolishWide);
        EXPECT_EQ(GetControlText(control), kPolish);
        // Typed by the user: the toolkit reads the UTF-16 the control holds.
        SetWindowTextW(control, L"Żółw źle ćwiczył");
        EXPECT_EQ(GetControlText(control), "Żółw źle ćwiczył");
    }
}

TEST(ToolkitText, ALabelIsAsWideAsItsTextShows) {
    Host host;
    HWND label = CreateLabel(host.Handle(), 1, kPolish, 0, 0, Font());
    EXPECT_EQ(WideText(label), kPolishWide) << "created with its text";
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    RECT shown = {0, 0, 0, 0};
    DrawTextW(dc, kPolishWide.c_str(), -1, &shown, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    RECT r;
    GetClientRect(label, &r);
    EXPECT_EQ(r.right, shown.right);
    EXPECT_EQ(r.bottom, shown.bottom);
}

TEST(ToolkitText, ListEntriesKeepEveryPolishLetter) {
    Host host;
    TCheckListBox list(host.Handle(), 10, 11, {0, 0, 300, 200}, Font());
    HWND box = GetDlgItem(list.Handle(), 11);
    ASSERT_NE(box, nullptr);
    list.Add(kPolish, true);
    list.Add("Źródło.txt", false);
    auto entryShown = [&](int index) {
        devudo::WideString text(static_cast<size_t>(SendMessageW(box, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(SendMessageW(box, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]))));
        return text;
    };
    EXPECT_EQ(entryShown(0), kPolishWide);
    EXPECT_EQ(list.Text(0), kPolish);
    // Moved and rewritten entries stay whole.
    list.Exchange(0, 1);
    EXPECT_EQ(list.Text(0), "Źródło.txt");
    EXPECT_EQ(entryShown(1), kPolishWide);
    list.SetText(0, "Łódź");
    EXPECT_EQ(entryShown(0), L"Łódź");
    EXPECT_TRUE(list.Checked(1));
}

TEST(ToolkitText, GridCellsEditInEveryPolishLetter) {
    Host host;
    TValueListEditor grid(host.Handle(), 20, 21, {0, 0, 500, 200}, Font());
    HWND editor = GetDlgItem(grid.Handle(), 21);
    ASSERT_NE(editor, nullptr);
    grid.SetRows({TRegistryRow{"HKCU\\Software\\Żółw=" + kPolish}});

    grid.SetCurrent(0, 1);
    grid.BeginEdit();
    EXPECT_EQ(WideText(editor), kPolishWide) << "the editor opens on the cell's text";
    SetWindowTextW(editor, L"Gęś=łąka");
    grid.EndEdit(true);
    EXPECT_EQ(grid.Cell(0, 1), "Gęś=łąka");
    EXPECT_EQ(grid.Cell(0, 0), "HKCU\\Software\\Żółw");

    // A typed letter opens the editor with that letter.
    SetFocus(grid.Handle());
    SendMessageW(grid.Handle(), WM_CHAR, L'ś', 0);
    EXPECT_EQ(WideText(editor), L"ś");
    grid.EndEdit(true);
    EXPECT_EQ(grid.Cell(0, 1), "ś");
}

// A text the user typed that has no Windows-1250 form: the toolkit's read
// refuses it, and where a handler read it the bridge shows the refusal and
// nothing is kept.
TEST(ToolkitText, ForeignTypedTextIsRefusedWithItsMessage) {
    Host host;
    HWND edit = CreateEdit(host.Handle(), 1, {0, 0, 200, 24}, Font());
    SetWindowTextW(edit, kForeign.c_str());
    try {
        GetControlText(edit);
        ADD_FAILURE() << "read without a refusal";
    } catch (const EUnrepresentableText& e) {
        EXPECT_EQ(e.Text(), "?mega ?");
    }

    std::string kept = "before";
    host.onAction = [&] { kept = GetControlText(edit); };
    ErrorBoxText box;
    SendMessageW(host.Handle(), Host::kAction, 0, 0);
    EXPECT_EQ(box.Finish(), RefusalShown(L"?mega ?")) << "through the window bridge";
    EXPECT_EQ(kept, "before");
}

TEST(ToolkitText, ForeignTextTypedInAGridCellIsRefused) {
    Host host;
    TValueListEditor grid(host.Handle(), 20, 21, {0, 0, 500, 200}, Font());
    HWND editor = GetDlgItem(grid.Handle(), 21);
    grid.SetRows({TRegistryRow{"HKCU\\A=b"}});
    grid.SetCurrent(0, 1);
    grid.BeginEdit();
    SetWindowTextW(editor, kForeign.c_str());
    {
        ErrorBoxText box;
        SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);  // Enter keeps the text: through the control hook
        EXPECT_EQ(box.Finish(), RefusalShown(L"?mega ?"));
    }
    EXPECT_EQ(grid.Rows()[0].Line, "HKCU\\A=b");

    ErrorBoxText box;
    SetFocus(grid.Handle());
    SendMessageW(grid.Handle(), WM_CHAR, 0x4E2D, 0);  // typed straight into the grid
    EXPECT_EQ(box.Finish(), RefusalShown(L"?"));
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(grid.Rows()[0].Line, "HKCU\\A=b");
}

// The licence as the rich edit shows it, in UTF-16.
devudo::WideString RichEditShown(HWND control) {
    GETTEXTEX request = {};
    devudo::WideString text(4096, L'\0');
    request.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    request.flags = GT_DEFAULT;
    request.codepage = 1200;
    text.resize(static_cast<size_t>(
        SendMessageW(control, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(&text[0]))));
    return text;
}

TEST(ToolkitText, LicenceShowsEveryPolishLetterAsTextAndRtf) {
    ASSERT_NE(LoadLibraryW(L"riched20.dll"), nullptr);
    const devudo::WideString kShown = L"Licencja: " + kPolishWide;
    struct Case {
        const char* kind;
        std::string licence;
        const wchar_t* lineEnd = L"";  // a text's lines each end in a break
    };
    const Case cases[] = {
        {"plain text", "Licencja: " + kPolish, L"\r"},
        // As Polish editors write it.
        {"RTF declaring 1250",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0 Licencja: " + kPolish + "}"},
        {"RTF declaring none, raw bytes", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Licencja: " +
                                              kPolish + "}"},
        {"RTF declaring none, escapes",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Licencja: "
         "\\'b9\\'e6\\'ea\\'b3\\'f1\\'f3\\'9c\\'9f\\'bf \\'a5\\'c6\\'ca\\'a3\\'d1\\'d3\\'8c\\'8f\\'af}"},
        {"RTF declaring none, ANSI font",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 Licencja: \\'b9\\'e6\\'ea\\'b3\\'f1"
         "\\'f3\\'9c\\'9f\\'bf \\'a5\\'c6\\'ca\\'a3\\'d1\\'d3\\'8c\\'8f\\'af}"},
    };
    Host host;
    for (const wchar_t* richEdit : {L"RichEdit20W", L"RichEdit20A"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(richEdit[10] == L'W' ? "RichEdit20W, " : "RichEdit20A, ") + c.kind);
            HWND control = CreateWindowExW(0, richEdit, L"", WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 0, 400, 100,
                                           host.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(control, nullptr);
            StringToRichEdit(c.licence, control);
            EXPECT_EQ(RichEditShown(control), kShown + c.lineEnd);
            EXPECT_EQ(RichEditPlainText(control), "Licencja: " + kPolish + (*c.lineEnd ? "\r\n" : ""));
            DestroyWindow(control);
        }
    }
}

TEST(ToolkitText, ClipboardHoldsTheTextAsUnicode) {
    PutTextOnClipboard("Zażółć gęślą jaźń\r\n" + kPolish);
    ASSERT_TRUE(OpenClipboard(nullptr));
    devudo::WideString held;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        held = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(held, L"Zażółć gęślą jaźń\r\n" + kPolishWide);
}

TEST(ToolkitText, MessageDialogShowsEveryPolishLetter) {
    std::unique_ptr<TMessageForm> form = BuildMessageForm(kPolish, MessageKind::error, MessageButtons{ButtonKind::OK});
    EXPECT_EQ(WideText(GetDlgItem(form->Handle(), kMessageControlId)), kPolishWide);
    EXPECT_EQ(WideText(form->Handle()), L"Błąd");
}

}  // namespace
}  // namespace devudo::test
