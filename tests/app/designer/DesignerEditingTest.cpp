// The designer window: its pages, controls, hints and editing handlers, driven
// on the real window as a user drives them (keys, clicks, file dialogs).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/AnsiCase.h"
#include "common/Blob.h"
#include "dialogs/MessageForm.h"
#include "support/DesignerTestSupport.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {

const char* const kPageNames[] = {"Start", "Licencja", "Pliki", "Rejestr", "Komendy", "Koniec"};

// Widens the text first and sends each UTF-16 character as its own WM_CHAR, so the control's
// handlers run inside each SendMessageW call before the next character arrives.
void TypeChars(HWND control, const std::string& text) {
    for (wchar_t c : Widen(text)) SendMessageW(control, WM_CHAR, c, 0);
}

// Key down, then key up, both sent synchronously; the key-up lParam sets bits 30 and 31 (key was
// down, key is being released), as a real release carries them.
void PressKey(HWND control, WORD key) {
    SendMessageA(control, WM_KEYDOWN, key, 0);
    SendMessageA(control, WM_KEYUP, key, 0xC0000000);
}

// Holds Ctrl (or another modifier) down in this thread's keyboard state.
class HeldKey {
public:
    // Marks the key as pressed (high bit 0x80) for as long as the object lives; the destructor
    // clears it, so the modifier covers exactly the enclosing block and handlers that read the
    // keyboard state see it.
    explicit HeldKey(BYTE key) : key_(key) { Set(0x80); }
    ~HeldKey() { Set(0); }

private:
    // Reads the whole 256-entry table and writes it back with one entry changed, so every other
    // key keeps the state it had.
    void Set(BYTE state) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key_] = state;
        SetKeyboardState(keys);
    }
    BYTE key_;
};

// The entry's rectangle in the list's client coordinates; it starts zeroed, so a failed request
// yields an empty rectangle.
RECT EntryRect(HWND list, int index) {
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

// A point on the entry's text, well right of its box.
LPARAM OnText(HWND list, int index) {
    // 60 pixels from the left edge lands on the text past the check box, at the vertical middle;
    // an entry spanning y 16..32 gives the point (left+60, 24).
    RECT r = EntryRect(list, index);
    return MAKELPARAM(r.left + 60, (r.top + r.bottom) / 2);
}

LPARAM OnBox(HWND list, int index) {
    // 8 pixels in from the left edge, where the check box is drawn, at the same middle height as
    // OnText.
    RECT r = EntryRect(list, index);
    return MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
}

// Down and up at one point with no move between them, so the list takes it as a click and not as a
// drag.
void Click(HWND list, LPARAM at) {
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

// Press, a first move to a point between the two, a move onto the target, then release; from y 8
// to y 40 the first move goes to y 4+20 = 24, two pixels right of the start, so the list sees real
// movement before the drop.
void Drag(HWND list, LPARAM from, LPARAM to) {
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, from);
    SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(from) + 2, HIWORD(to) / 2 + HIWORD(from) / 2));
    SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, to);
    SendMessageA(list, WM_LBUTTONUP, 0, to);
}

// A button click the way the user makes it; a modal dialog it opens runs
// inside this call.
void Press(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

// Maps each tool's uId, taken as the control's window handle, to the tip text; the result is keyed
// by handle so hints are looked up per control.
std::map<HWND, std::string> ToolTipTexts(HWND form) {
    std::map<HWND, std::string> texts;
    // First tries the process's top-level tool tip windows, keeping only the one the form owns.
    HWND tips = FindTopWindow(GetCurrentProcessId(), TOOLTIPS_CLASSA,
                              [form](HWND w) { return GetWindow(w, GW_OWNER) == form; });
    if (tips == nullptr) {
        // Tool tips stay hidden until they show a tip: look among all windows.
        for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w != nullptr;
             w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr)) {
            // With several owned tool tip windows the last one found is kept.
            if (GetWindow(w, GW_OWNER) == form) tips = w;
        }
    }
    // With no tip window the map stays empty, so every hint lookup below reads "" and fails.
    if (tips == nullptr) return texts;
    LRESULT count = SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        TOOLINFOW tool = {};
        // The oldest TOOLINFOW layout is used, which every common-controls version accepts for
        // TTM_ENUMTOOLSW.
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        tool.lpszText = text;
        // An index the control cannot fill returns zero and is skipped, rather than being stored
        // as an empty hint.
        if (SendMessageW(tips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool)))
            texts[reinterpret_cast<HWND>(tool.uId)] = Narrow(text);
    }
    return texts;
}

// Checks the window caption, six tabs with the right titles and Start shown first, then switching
// and a screenshot of each page.
TEST(DesignerPages, SixPagesOneVisibleAtATimeScreenshotEach) {
    DesignerWindow designer;
    EXPECT_EQ(WindowText(designer.Window()), "Instalka programu");
    HWND tabs = designer.Control(IDC_PAGECONTROL1);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 6);
    EXPECT_EQ(designer.VisiblePage(), 0) << "the page Start is shown first";
    for (int i = 0; i < 6; ++i) {
        char title[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof(title);
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(title, kPageNames[i]);
    }
    // Visits the tabs out of order, so each switch has to hide whichever page was shown before,
    // not only its neighbour.
    for (int i : {2, 5, 1, 3, 4, 0}) {
        designer.ClickTab(i);
        EXPECT_EQ(designer.VisiblePage(), i) << kPageNames[i];
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), i);
    }
    for (int i = 0; i < 6; ++i) {
        designer.ClickTab(i);
        ASSERT_EQ(designer.VisiblePage(), i);
        // Named by 1-based number and title, e.g. tab 2 gives "designer-page-3-Pliki".
        SaveScreenshot(designer.Window(), "designer-page-" + std::to_string(i + 1) + "-" + kPageNames[i]);
    }
}

TEST(DesignerPages, ControlsCarryTheirCaptionsStartValuesAndHints) {
    DesignerWindow designer;
    struct Case {
        int id;
        const char* text;
    } texts[] = {
        {IDC_SBLOAD, "Wczytaj definicje"},
        {IDC_SBLOADADD, "Dołącz następne"},
        {IDC_SBASSOC, "><"},
        {IDC_LTYTULCAPTION, "Tytuł"},
        {IDC_ETYTUL, "Tarvelo Vostrel"},
        {IDC_LTYTUL, "Tarvelo Vostrel"},
        {IDC_LBANERCAPTION, "Baner"},
        {IDC_EBANER, ""},
        {IDC_SBBANER, "---"},
        {IDC_LLICCAPTION, "Licencja"},
        {IDC_ELIC, ""},
        {IDC_SBLIC, "---"},
        {IDC_LFILESCAPTION, "Pliki\r\n- pierwszy plik do skrótu na pulpit\r\n- pliki zaznaczone do menu Start"},
        {IDC_LMASTERROOTCAPTION, "Master root "},
        {IDC_EMASTERROOT, "Tarvelo\\Vostrel"},
        {IDC_LESHCAPTION, "Nazwa skrótu na pulpicie"},
        {IDC_ESH, "Vostrel"},
        {IDC_SBADDFILE, "---"},
        {IDC_SBADDFOLDER, "---"},
        {IDC_LRGCAPTION,
         "Wpisy do rejestru, gdzie:\r\n<root> = <ProgramFiles>\\[MasterRoot]\\     przy czym  (<ProgramFiles> jest "
         "ustalane przy instalacji)\r\n<system32>=[Windows]\\system32"},
        {IDC_SBWCZYTAJRG, "---"},
        {IDC_SBCLEARRG, "X"},
        {IDC_LKOMENDCAPTION,
         "Komendy do uruchomienia (wg kolejności wpisów):\r\nkomenda | plik | \"parametr\" \"parametr\"\r\nnp: "
         "install | <root>usluga.exe | \"/silent\""},
        {IDC_MEMOKOMEND, ""},
        {IDC_LDEINSTCAPTION, "Komendy deinstalatora:"},
        {IDC_MEMODEINST, ""},
        {IDC_SBSAVE, "Zapisz definicje"},
        {IDC_SBSAVETOPAYLOAD, "Utwórz instalkę"},
    };
    // ASSERT stops the test at the first missing control, because every later check on that id
    // would only repeat the failure.
    for (const Case& c : texts) {
        HWND control = designer.Control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(ControlText(control), c.text) << c.id;
    }
    EXPECT_EQ(SendMessageA(designer.Control(IDC_LBFILES), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(designer.Form().Designer().RegistryGrid->RowCount(), 0) << "the grid starts empty";

    // Read-only path boxes; the install commands do not wrap, the uninstall commands do.
    auto style = [&](int id) { return GetWindowLongA(designer.Control(id), GWL_STYLE); };
    EXPECT_TRUE(style(IDC_EBANER) & ES_READONLY);
    EXPECT_TRUE(style(IDC_ELIC) & ES_READONLY);
    EXPECT_FALSE(style(IDC_ETYTUL) & ES_READONLY);
    // For a multiline edit, ES_AUTOHSCROLL turns word wrap off; without it lines wrap at the box's
    // edge.
    EXPECT_TRUE(style(IDC_MEMOKOMEND) & ES_AUTOHSCROLL) << "no word wrap";
    EXPECT_FALSE(style(IDC_MEMODEINST) & ES_AUTOHSCROLL) << "word wrap";
    for (int memo : {IDC_MEMOKOMEND, IDC_MEMODEINST}) {
        EXPECT_TRUE(style(memo) & ES_MULTILINE);
        EXPECT_TRUE(style(memo) & WS_VSCROLL);
    }

    std::map<HWND, std::string> hints = ToolTipTexts(designer.Window());
    struct Hint {
        int id;
        const char* text;
    } expectedHints[] = {
        {IDC_SBLOAD, "Otwórz ..."},
        {IDC_SBLOADADD, "Pliki i wpisy do rejestru"},
        {IDC_SBASSOC, "Skojarz pliki .LC z programem"},
        {IDC_SBBANER, "Wskaż baner ..."},
        {IDC_SBLIC, "Wskaż plik licencji ..."},
        {IDC_SBADDFILE, "Dodaj plik ..."},
        {IDC_SBADDFOLDER, "Dodaj folder ..."},
        {IDC_SBWCZYTAJRG, "Otwórz spis wpisów rejestru ..."},
        {IDC_SBCLEARRG, "Wyczyść"},
        {IDC_SBSAVE, "Zapisz ..."},
        {IDC_SBSAVETOPAYLOAD, "Utwórz instalkę ..."},
    };
    // operator[] yields "" for a control with no tool, so a missing hint shows up as a text
    // mismatch instead of a failed lookup.
    for (const Hint& h : expectedHints) EXPECT_EQ(hints[designer.Control(h.id)], h.text) << h.id;
}

TEST(DesignerEditing, TitleReachesTheBannerStripWithEveryKeystroke) {
    DesignerWindow designer;
    HWND title = designer.Control(IDC_ETYTUL);
    HWND strip = designer.Control(IDC_LTYTUL);
    // Selecting everything first makes the first typed character replace the starting title
    // "Tarvelo Vostrel".
    SetFocus(title);
    SendMessageA(title, EM_SETSEL, 0, -1);
    std::string typed;
    for (char c : std::string("Zażółć 2")) {
        // One character per message, with both the box and the strip checked after each one, so
        // the strip must follow every change and not only a loss of focus.
        TypeChars(title, std::string(1, c));
        typed += c;
        EXPECT_EQ(ControlText(title), typed);
        EXPECT_EQ(ControlText(strip), typed) << "after " << typed;
    }
    // Backspace, then everything removed: the strip's title is empty.
    TypeChars(title, "\b");
    EXPECT_EQ(ControlText(strip), "Zażółć ");
    // Select all, then one backspace, empties the box in a single edit.
    SendMessageA(title, EM_SETSEL, 0, -1);
    TypeChars(title, "\b");
    EXPECT_EQ(ControlText(title), "");
    EXPECT_EQ(ControlText(strip), "");
}

TEST(DesignerEditing, BannerAndLicenceComeFromTheirFileDialogs) {
    DesignerWindow designer;
    std::string red = designer.Folder() + "czerwony.bmp";
    std::string notBitmap = designer.Folder() + "zepsuty.bmp";
    std::string licence = designer.Folder() + "licencja.rtf";
    // A solid 8×4 red bitmap: once stretched over the strip, any pixel sampled there is red.
    StringToFile(SolidBitmap(8, 4, RGB(255, 0, 0)), red);
    StringToFile("to nie jest bitmapa", notBitmap);
    StringToFile("{\\rtf1 Licencja}", licence);
    // The strip's colour before any banner is chosen, so the red check below shows that the
    // picture replaced it.
    ASSERT_EQ(BannerPixel(designer.Window()), RGB(190, 227, 172));

    {
        // Set up before the press: Press blocks while the modal dialog runs, so the answer must
        // already be waiting; Join returns what the dialog showed.
        FileDialogAnswer answer(red);
        Press(designer.Control(IDC_SBBANER));
        const FileDialogSeen& seen = answer.Join();
        ASSERT_TRUE(seen.seen) << "no file dialog";
        EXPECT_EQ(seen.caption, "Wskaż plik");
        EXPECT_EQ(seen.owner, designer.Window()) << "modal over the designer";
        EXPECT_EQ(seen.filter, "Baner (*.bmp)");
        // No banner path yet, so the dialog opens with no file name.
        EXPECT_EQ(seen.startName, "");
    }
    EXPECT_EQ(designer.Text(IDC_EBANER), red);
    EXPECT_EQ(BannerPixel(designer.Window()), RGB(255, 0, 0)) << "the picture is stretched over the strip";

    {
        // The current path starts the dialog in its folder; cancelling changes nothing.
        FileDialogAnswer answer("");
        // An empty answer cancels the dialog.
        Press(designer.Control(IDC_SBBANER));
        // Only the file name of the current path is offered; the folder part picks where the
        // dialog starts.
        EXPECT_EQ(answer.Join().startName, "czerwony.bmp");
    }
    EXPECT_EQ(designer.Text(IDC_EBANER), red);

    {
        // Not a bitmap: the path is taken, then the picture layer's error is shown.
        FileDialogAnswer answer(notBitmap);
        // The error box is modal too, so its answer is also prepared before the press that opens
        // it.
        ErrorBoxAnswer error;
        Press(designer.Control(IDC_SBBANER));
        EXPECT_TRUE(answer.Join().seen);
        EXPECT_TRUE(error.Join().seen) << "no error box";
    }
    // The path stays in the box even though the picture could not be loaded.
    EXPECT_EQ(designer.Text(IDC_EBANER), notBitmap);

    {
        FileDialogAnswer answer(licence);
        Press(designer.Control(IDC_SBLIC));
        const FileDialogSeen& seen = answer.Join();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, "Wskaż plik");
        EXPECT_EQ(seen.filter, "Pliki tekstowe (*.txt, *.rtf)");
    }
    EXPECT_EQ(designer.Text(IDC_ELIC), licence);
    {
        FileDialogAnswer answer("");
        Press(designer.Control(IDC_SBLIC));
        EXPECT_EQ(answer.Join().startName, "licencja.rtf");
    }
    EXPECT_EQ(designer.Text(IDC_ELIC), licence);
}

TEST(DesignerEditing, FileListEntriesAreAddedReplacedMarkedDraggedAndDeleted) {
    DesignerWindow designer;
    designer.ClickTab(2);
    HWND list = designer.Control(IDC_LBFILES);
    std::string a = designer.Folder() + "a.exe", b = designer.Folder() + "b.dll", c = designer.Folder() + "c.txt";
    // Each file gets content so it exists on disk when a dialog returns its path.
    for (const std::string& path : {a, b, c}) StringToFile("x", path);

    // Adding: no filter, no initial name, no test for duplicates.
    for (const std::string& path : {a, b, a}) {
        FileDialogAnswer answer(path);
        Press(designer.Control(IDC_SBADDFILE));
        const FileDialogSeen& seen = answer.Join();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, "Wskaż plik");
        EXPECT_EQ(seen.filter, "");
        EXPECT_EQ(seen.startName, "");
    }
    // FileEntries renders each entry as "path|mark"; a repeated path is kept as a second entry,
    // and new entries start unmarked.
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{a + "|0", b + "|0", a + "|0"}));

    // Marks: a click on the box toggles it, the space bar toggles the selected entry.
    Click(list, OnBox(list, 0));
    Click(list, OnBox(list, 2));
    Click(list, OnBox(list, 1));
    SendMessageA(list, WM_CHAR, ' ', 0);
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{a + "|1", b + "|0", a + "|1"}));

    // A double click with no entry selected opens no dialog.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    {
        // Closes any standard dialog (class #32770) that appears within 1500 ms; Join reports
        // whether one did.
        WindowWatcher dialog("#32770", nullptr, [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); },
                             GetCurrentProcessId(), 1500);
        RECT client;
        GetClientRect(list, &client);
        // Aimed just above the client area's bottom, below the last entry, so no entry is hit.
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, client.bottom - 3));
        EXPECT_FALSE(dialog.Join());
    }

    // A double click on an entry replaces its path; place and mark stay.
    {
        FileDialogAnswer answer(c);
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, OnText(list, 2));
        const FileDialogSeen& seen = answer.Join();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.startName, "a.exe") << "the entry's path starts the dialog";
    }
    // Only the path of entry 2 changes, from a to c; its place and its mark stay.
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{a + "|1", b + "|0", c + "|1"}));

    // Dragging the first entry onto the third exchanges them with their marks.
    Drag(list, OnText(list, 0), OnText(list, 2));
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{c + "|1", b + "|0", a + "|1"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the selection goes with the dragged entry";
    // Entries 1 and 0 swap: c|1 b|0 a|1 becomes b|0 c|1 a|1.
    Drag(list, OnText(list, 1), OnText(list, 0));
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{b + "|0", c + "|1", a + "|1"}));

    // A drop on no entry, and a press without a move, change nothing.
    RECT client;
    GetClientRect(list, &client);
    // A drop below the last entry hits no entry, so the drag is dropped.
    Drag(list, OnText(list, 0), MAKELPARAM(60, client.bottom - 3));
    // A press and release on one point is a click, not a drag, so nothing is exchanged.
    Click(list, OnText(list, 2));
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{b + "|0", c + "|1", a + "|1"}));

    // Delete removes the selected entry, whatever modifiers are held; with no selection nothing.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    {
        HeldKey shift(VK_SHIFT);
        PressKey(list, VK_DELETE);
    }
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{b + "|0", a + "|1"}));
    // With no selection Delete has nothing to remove.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    PressKey(list, VK_DELETE);
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{b + "|0", a + "|1"}));
    SaveScreenshot(designer.Window(), "designer-file-list");
}

// "Dodaj folder ...": the browser's choice is one line ending with a
// backslash; the same folder again, in whatever letter case the list holds
// it, adds nothing, and so do a cancel and a folder whose name Windows-1250
// cannot write (refused by name).
TEST(DesignerEditing, AChosenFolderIsOneLineAddedOnce) {
    DesignerWindow designer;
    designer.ClickTab(2);
    HWND list = designer.Control(IDC_LBFILES);
    // The list object itself, used to seed entries directly without going through a dialog.
    TCheckListBox& files = *designer.Form().Designer().FileList;
    const std::string folder = designer.Folder() + "Wtyczki źródłowe";
    const std::string line = folder + "\\";
    ASSERT_TRUE(CreateDirectoryW(Widen(folder).c_str(), nullptr));
    const std::string file = designer.Folder() + "a.exe";
    files.Add(file, true);
    // Presses the folder button and answers the folder browser with the given path; each call's
    // result is asserted true below, the cancel included.
    auto addFolder = [&](const devudo::WideString& chosen) {
        return BrowseForFolderWith(designer.Control(IDC_SBADDFOLDER), chosen);
    };
    ASSERT_TRUE(addFolder(Widen(folder)));
    // The folder is stored with a trailing backslash and unmarked, after the seeded marked file.
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{file + "|1", line + "|0"}));
    SaveScreenshot(designer.Window(), "designer-folder-line");
    ASSERT_TRUE(addFolder(Widen(folder)));
    EXPECT_EQ(FileEntries(list), (std::vector<std::string>{file + "|1", line + "|0"})) << "added twice";

    // A line read from a set may differ in letter case, Polish letters too.
    files.Delete(1);
    // An upper-cased, marked copy of the folder line replaces the original, so the repeated add
    // below must match it regardless of letter case.
    files.Add(AnsiUpperCase(line), true);
    ASSERT_TRUE(addFolder(Widen(folder)));
    const std::vector<std::string> held{file + "|1", AnsiUpperCase(line) + "|1"};
    // The existing entry keeps its upper-case text and its mark; nothing is added beside it.
    EXPECT_EQ(FileEntries(list), held);

    // An empty choice stands for a cancelled browser.
    ASSERT_TRUE(addFolder(devudo::WideString()));
    EXPECT_EQ(FileEntries(list), held) << "a cancel adds nothing";

    const devudo::WideString foreign = Widen(designer.Folder()) + L"Программы";
    ASSERT_TRUE(CreateDirectoryW(foreign.c_str(), nullptr));
    // Prepared before the add, because the refusal is shown as an error box while the add runs.
    ErrorBoxAnswer error;
    ASSERT_TRUE(addFolder(foreign));
    const MessageSeen& seen = error.Finish();
    ASSERT_TRUE(seen.seen) << "no error box";
    EXPECT_NE(seen.text.find("Windows-1250"), std::string::npos) << seen.text;
    // The message shows the path with each of the name's nine letters replaced by '?'.
    EXPECT_NE(seen.text.find(designer.Folder() + "?????????"), std::string::npos) << seen.text;
    EXPECT_EQ(FileEntries(list), held) << "a refused folder adds nothing";
}

TEST(DesignerEditing, RegistryGridRowsAreAddedEditedDeletedAndCleared) {
    DesignerWindow designer;
    designer.ClickTab(3);
    TValueListEditor& grid = *designer.Form().Designer().RegistryGrid;
    HWND gridWindow = designer.Control(IDC_VLEREG);
    HWND editor = designer.Control(IDC_VLEREGEDITOR);
    // The control id and the grid object must refer to one window, or the key presses below would
    // go elsewhere.
    ASSERT_EQ(gridWindow, grid.Handle());

    // Title row, then rows of 16 pixels; columns of 263 and 179 pixels.
    SetFocus(gridWindow);
    // Insert adds a row and opens the editor on that row's key cell.
    PressKey(gridWindow, VK_INSERT);
    ASSERT_TRUE(IsWindowVisible(editor)) << "Insert opens the new row's key";
    RECT key = grid.CellRect(0, 0), value = grid.CellRect(0, 1);
    EXPECT_EQ(key.right - key.left, 263);
    EXPECT_EQ(value.right - value.left, 179);
    EXPECT_EQ(key.bottom - key.top, 16);
    // The title row is 16 pixels high plus a one-pixel line under it, so the first row starts at
    // 17.
    EXPECT_EQ(key.top, 17) << "below the title row and its line";

    // Key, Tab to the value, Enter keeps it.
    TypeChars(editor, "HKEY_CURRENT_USER\\Software\\Tarvelo");
    PressKey(editor, VK_TAB);
    TypeChars(editor, "Folder=<root>");
    PressKey(editor, VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(editor));
    ASSERT_EQ(grid.RowCount(), 1);
    // A row's line joins key and value with "=", and the value may hold "=" itself:
    // key=Folder=<root>.
    EXPECT_EQ(grid.Rows()[0].Line, "HKEY_CURRENT_USER\\Software\\Tarvelo=Folder=<root>");

    // Down on the last row adds a row; left empty it goes again.
    PressKey(gridWindow, VK_DOWN);
    EXPECT_EQ(grid.RowCount(), 2);
    PressKey(gridWindow, VK_UP);
    EXPECT_EQ(grid.RowCount(), 1);

    // A typed character starts editing the current cell with that character.
    PressKey(gridWindow, VK_DOWN);
    // The typed "I" opens the editor already holding "I"; the next characters are appended to it,
    // which is why the stored key starts with "IHKEY".
    TypeChars(gridWindow, "I");
    TypeChars(editor, "HKEY_CURRENT_USER\\Software\\Tarvelo");
    PressKey(editor, VK_TAB);
    TypeChars(editor, "N=5");
    PressKey(editor, VK_RETURN);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Rows()[1].Line, "IHKEY_CURRENT_USER\\Software\\Tarvelo=N=5");

    // Escape drops an edit; a click on the current cell and then another edit the key.
    PressKey(gridWindow, VK_RETURN);
    TypeChars(editor, "zmiana");
    PressKey(editor, VK_ESCAPE);
    EXPECT_EQ(grid.Rows()[1].Line, "IHKEY_CURRENT_USER\\Software\\Tarvelo=N=5");
    RECT first = grid.CellRect(0, 1);
    LPARAM onFirstValue = MAKELPARAM(first.left + 5, first.top + 5);
    // The first click only moves the current cell to row 0's value and leaves the editor hidden; a
    // press on the cell that is already current opens it.
    SendMessageA(gridWindow, WM_LBUTTONDOWN, MK_LBUTTON, onFirstValue);
    SendMessageA(gridWindow, WM_LBUTTONUP, 0, onFirstValue);
    EXPECT_FALSE(IsWindowVisible(editor));
    SendMessageA(gridWindow, WM_LBUTTONDOWN, MK_LBUTTON, onFirstValue);
    ASSERT_TRUE(IsWindowVisible(editor));
    // WM_SETTEXT replaces the editor's whole text at once.
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Dir=<system32>"));
    // Leaving the editor keeps its text.
    SetFocus(designer.Control(IDC_SBCLEARRG));
    EXPECT_EQ(grid.Rows()[0].Line, "HKEY_CURRENT_USER\\Software\\Tarvelo=Dir=<system32>");

    // Ctrl+Delete deletes the current row; Delete alone does not.
    SetFocus(gridWindow);
    // Delete without Ctrl leaves both rows.
    PressKey(gridWindow, VK_DELETE);
    EXPECT_EQ(grid.RowCount(), 2);
    {
        HeldKey control(VK_CONTROL);
        // The current row is row 0, set by the click above, so row 1 ("IHKEY...") is what remains.
        PressKey(gridWindow, VK_DELETE);
    }
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Rows()[0].Line, "IHKEY_CURRENT_USER\\Software\\Tarvelo=N=5");

    // "X" empties the grid in one step, without a question.
    grid.SetRows({{"A=1"}, {"B=2"}, {"bez znaku"}});
    // Does nothing to a message form that appears within 1000 ms; Join returning false shows no
    // question was asked before the clear.
    WindowWatcher question(TMessageForm::kClassName, nullptr, [](HWND) {}, GetCurrentProcessId(), 1000);
    Press(designer.Control(IDC_SBCLEARRG));
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_FALSE(question.Join());
}

}  // namespace
}  // namespace devudo::test
