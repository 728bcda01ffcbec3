// Definition sets through the designer's handlers: "Zapisz definicje",
// "Wczytaj definicje", "Dołącz następne", the registry list of the Rejestr
// page and the opening of a ".lc" file named on the command line. The member
// formats themselves are the core's (tests/app/core/designer/DefinitionSetTest.cpp); here
// the fields travel between the real controls and the files.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/designer/DefinitionSet.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "dialogs/MessageForm.h"
#include "support/DesignerTestSupport.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {

// Puts a definition into the controls the way they hold it.
void FillWindow(DesignerWindow& designer, const TDefinition& d) {
    SetText(designer, IDC_ETYTUL, d.Title);
    SetText(designer, IDC_EBANER, d.BannerPath);
    SetText(designer, IDC_ELIC, d.LicencePath);
    HWND list = designer.Control(IDC_LBFILES);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const TFileEntry& f : d.Files) {
        // The index LB_ADDSTRING returns is where the string actually landed, so the mark is set
        // on that item. The path goes in as wide text so names such as "łącze.dll" keep their
        // letters.
        LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(f.Path).c_str()));
        // The item data holds the file's mark: 1 for marked, 0 for unmarked.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), f.Marked ? 1 : 0);
    }
    SetText(designer, IDC_EMASTERROOT, d.MasterRoot);
    SetText(designer, IDC_ESH, d.ShortcutName);
    // The registry rows are set on the grid object itself rather than through a window message.
    designer.Form().Designer().RegistryGrid->SetRows(d.RegistryRows);
    SetText(designer, IDC_MEMOKOMEND, d.Commands);
    SetText(designer, IDC_MEMODEINST, d.UninstallCommands);
}

// Reads the controls back.
TDefinition ReadWindow(DesignerWindow& designer) {
    TDefinition d;
    d.Title = designer.Text(IDC_ETYTUL);
    d.BannerPath = designer.Text(IDC_EBANER);
    d.LicencePath = designer.Text(IDC_ELIC);
    d.Files.clear();
    for (const std::string& entry : FileEntries(designer.Control(IDC_LBFILES))) {
        // Each entry FileEntries returns ends in one separator character and a mark digit. The
        // path is everything but the last two characters, and the entry counts as marked only when
        // the last character is '1'.
        d.Files.push_back({entry.substr(0, entry.size() - 2), entry.back() == '1'});
    }
    d.MasterRoot = designer.Text(IDC_EMASTERROOT);
    d.ShortcutName = designer.Text(IDC_ESH);
    d.RegistryRows = designer.Form().Designer().RegistryGrid->Rows();
    d.Commands = designer.Text(IDC_MEMOKOMEND);
    d.UninstallCommands = designer.Text(IDC_MEMODEINST);
    return d;
}

// Readable in failure output.
std::string Describe(const TDefinition& d) {
    // Files are listed as "path|mark" and rows are joined with " ; ", so a failed comparison shows
    // which field differs.
    std::string out = "title=" + d.Title + "\nbanner=" + d.BannerPath + "\nlicence=" + d.LicencePath +
                      "\nroot=" + d.MasterRoot + "\nshortcut=" + d.ShortcutName + "\nfiles=";
    for (const TFileEntry& f : d.Files) out += f.Path + (f.Marked ? "|1 " : "|0 ");
    out += "\nrows=";
    for (const TRegistryRow& r : d.RegistryRows) out += r.Line + " ; ";
    return out + "\ncommands=[" + d.Commands + "]\nuninstall=[" + d.UninstallCommands + "]";
}

// The sample has Polish letters, both marked and unmarked files, and a registry row with a leading
// "I". Its commands lack a final line break while its uninstall commands have one, so every member
// format gets exercised.
TDefinition Sample(const std::string& bannerPath) {
    TDefinition d;
    d.Title = "Zażółć Vostrel";
    d.BannerPath = bannerPath;
    d.LicencePath = "C:\\L\\licencja.rtf";
    d.Files = {{"C:\\P\\app.exe", true}, {"C:\\P\\łącze.dll", false}, {"C:\\P\\opis.txt", true}};
    d.MasterRoot = "Firma\\Program";
    d.ShortcutName = "Skrót";
    d.RegistryRows = {{"HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>"}, {"IHKEY_CURRENT_USER\\Software\\Firma=N=5"}};
    d.Commands = "open|<root>app.exe|\"/s\"\r\ndel|<root>tmp.txt";  // no final break
    d.UninstallCommands = "del|<root>log.txt\r\n";
    return d;
}

// Something else in every field, to load over.
TDefinition Other() {
    // Because every field differs from Sample, a load that skips a field leaves Other's value
    // behind.
    TDefinition d;
    d.Title = "Inny";
    d.BannerPath = "C:\\inny.bmp";
    d.LicencePath = "C:\\inna.txt";
    d.Files = {{"C:\\X\\inny.exe", true}};
    d.MasterRoot = "Inny\\Root";
    d.ShortcutName = "Inny skrót";
    d.RegistryRows = {{"HKEY_CURRENT_USER\\Inny=A=1"}};
    d.Commands = "inna komenda";
    d.UninstallCommands = "inna deinstalacja";
    return d;
}

// "Zapisz definicje" with the name typed into its dialog.
FileDialogSeen Save(DesignerWindow& designer, const std::string& typed) {
    // The answerer is started before the click because SendMessageA does not return until the
    // handler and its modal dialog have finished.
    FileDialogAnswer answer(typed);
    SendMessageA(designer.Control(IDC_SBSAVE), BM_CLICK, 0, 0);
    return answer.Join();
}

// Works like Save, but for any button that opens a file dialog.
FileDialogSeen ClickAndAnswer(DesignerWindow& designer, int button, const std::string& typed) {
    FileDialogAnswer answer(typed);
    SendMessageA(designer.Control(button), BM_CLICK, 0, 0);
    return answer.Join();
}

TEST(DefinitionSets, SaveWritesTheControlsAndLoadBringsEveryFieldBack) {
    DesignerWindow designer;
    std::string banner = designer.Folder() + "baner.bmp";
    // A 6×3 solid blue bitmap, so the strip's pixel can later prove the banner was loaded.
    StringToFile(SolidBitmap(6, 3, RGB(0, 0, 255)), banner);
    TDefinition sample = Sample(banner);
    FillWindow(designer, sample);

    FileDialogSeen seen = Save(designer, designer.Folder() + "zestaw.fs");
    ASSERT_TRUE(seen.seen) << "no save dialog";
    EXPECT_EQ(seen.caption, "Zapisz jako");
    EXPECT_EQ(seen.filter, "Definicja (*.fs)");
    // The proposed name is "inst ", then the title, then ".fs".
    EXPECT_EQ(seen.startName, "inst Zażółć Vostrel.fs");

    // The expected bytes of each member written beside "zestaw.fs". The shortcut name rides on the
    // first line of ".fs", and ".fsc" lists only the marked files.
    struct Member {
        const char* ext;
        std::string bytes;
    } members[] = {
        // The banner lies beside the set: it is stored relative to the set's folder.
        {".bt", "tytul=Zażółć Vostrel\r\nbaner=baner.bmp\r\nmasterroot=Firma\\Program\r\n"},
        {".lc", "C:\\L\\licencja.rtf"},
        {".fs", "C:\\P\\app.exe=Skrót\r\nC:\\P\\łącze.dll\r\nC:\\P\\opis.txt\r\n"},
        {".fsc", "C:\\P\\app.exe\r\nC:\\P\\opis.txt\r\n"},
        {".rg", "HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>\r\nIHKEY_CURRENT_USER\\Software\\Firma=N=5\r\n"},
        {".km", "open|<root>app.exe|\"/s\"\r\ndel|<root>tmp.txt"},
        {".de", "del|<root>log.txt\r\n"},
    };
    // Each member is compared byte for byte, line breaks included.
    for (const Member& m : members) {
        EXPECT_EQ(FileToString(designer.Folder() + "zestaw" + m.ext), m.bytes) << m.ext;
    }

    // The window is overwritten first, so the load must replace every field to match the sample.
    FillWindow(designer, Other());
    ASSERT_EQ(designer.Text(IDC_LTYTUL), "Inny");
    seen = ClickAndAnswer(designer, IDC_SBLOAD, designer.Folder() + "zestaw.fs");
    ASSERT_TRUE(seen.seen) << "no open dialog";
    EXPECT_EQ(seen.caption, "Wskaż plik");
    EXPECT_EQ(seen.filter, "Definicja (*.fs)");
    EXPECT_EQ(seen.startName, "");
    TDefinition loaded = ReadWindow(designer);
    // Every field read back from the controls must equal what was saved.
    EXPECT_TRUE(loaded == sample) << Describe(loaded);
    EXPECT_EQ(designer.Text(IDC_LTYTUL), "Zażółć Vostrel") << "the title reaches the strip";
    EXPECT_EQ(BannerPixel(designer.Window()), RGB(0, 0, 255)) << "the banner file is loaded into the strip";

    // The proposed name, taken as it stands, lies beside the program.
    {
        // An empty typed name in AcceptShown mode accepts the name the dialog proposes. The
        // process id is this test's, since the designer window lives in this process.
        FileDialogAnswer answer("", GetCurrentProcessId(), FileDialogAnswer::Mode::AcceptShown);
        SendMessageA(designer.Control(IDC_SBSAVE), BM_CLICK, 0, 0);
        ASSERT_TRUE(answer.Join().seen);
    }
    // members[2] is the ".fs" bytes. The second save writes the same content under the proposed
    // name.
    EXPECT_EQ(FileToString(designer.Folder() + "inst Zażółć Vostrel.fs"), members[2].bytes);

    // Cancelling either dialog changes nothing.
    FillWindow(designer, Other());
    // An empty answer cancels the open dialog.
    EXPECT_TRUE(ClickAndAnswer(designer, IDC_SBLOAD, "").seen);
    EXPECT_TRUE(ReadWindow(designer) == Other());
    // The save dialog is cancelled while Other is in the window, so "zestaw.bt" must still hold
    // Sample's title.
    EXPECT_TRUE(Save(designer, "").seen);
    EXPECT_EQ(FileToString(designer.Folder() + "zestaw.bt"), members[0].bytes);
}

// A null edit, afterSave or expect means that step is skipped. expect is applied to a copy of the
// saved definition to build what the load should return.
struct RoundTripCase {
    const char* name;
    std::function<void(TDefinition&)> edit;  // what the window holds when saved
    const char* saveAs;
    std::function<void(const std::string& folder)> afterSave;
    const char* loadFrom;
    std::function<void(TDefinition&)> expect;  // how the saved definition comes back
};

TEST(DefinitionSets, FieldsThatDoNotComeBackAsSaved) {
    const RoundTripCase cases[] = {
        {"shortcut name with =", [](TDefinition& d) { d.ShortcutName = "A=B"; }, "zestaw.fs", nullptr, "zestaw.fs",
         [](TDefinition& d) { d.ShortcutName = "A"; }},
        {"empty list with a shortcut name", [](TDefinition& d) { d.Files.clear(); }, "zestaw.fs", nullptr,
         "zestaw.fs", [](TDefinition& d) { d.ShortcutName = ""; }},
        {"first path with =",
         [](TDefinition& d) {
             // With '=' in the first path, the loader splits that ".fs" line at its first '='.
             d.Files[0].Path = "C:\\P\\a=b.exe";
             d.ShortcutName = "S";
         },
         "zestaw.fs", nullptr, "zestaw.fs",
         [](TDefinition& d) {
             // The marks line names the whole path, which no entry has now.
             d.Files[0] = {"C:\\P\\a", false};
             // "C:\P\a=b.exe=S" is split into the path "C:\P\a" and the shortcut name "b.exe".
             d.ShortcutName = "b.exe";
         }},
        {"name whose .5 counts as its extension", nullptr, "wersja 1.5",
         [](const std::string& folder) {
             // In "wersja 1.5", ".5" is taken as the extension, so the members are named "wersja
             // 1.*".
             EXPECT_TRUE(FileExists(folder + "wersja 1.bt"));
             EXPECT_TRUE(FileExists(folder + "wersja 1.fsc"));
             EXPECT_FALSE(FileExists(folder + "wersja 1.5.bt"));
         },
         "wersja 1.fs", nullptr},
        {".fsc in other letter case",
         nullptr, "zestaw.fs",
         [](const std::string& folder) { StringToFile("c:\\p\\APP.EXE\r\nC:\\P\\ŁĄCZE.DLL\r\n", folder + "zestaw.fsc"); },
         "zestaw.fs", [](TDefinition& d) {
             // The ".fsc" lines match the list in any letter case, Polish letters included.
             // APP.EXE marks entry 0 and ŁĄCZE.DLL marks entry 1, while opis.txt, which is not
             // listed, becomes unmarked.
             d.Files[1].Marked = true;
             d.Files[2].Marked = false;
         }},
        {"set without .bt keeps the master root",
         nullptr, "zestaw.fs", [](const std::string& folder) { DeleteFileA((folder + "zestaw.bt").c_str()); },
         "zestaw.fs",
         [](TDefinition& d) {
             // Without ".bt", the title and banner come back empty, but the master root keeps what
             // the window held before the load.
             d.Title = "";
             d.BannerPath = "";
             d.MasterRoot = Other().MasterRoot;
         }},
        {"no licence: an empty .lc", [](TDefinition& d) { d.LicencePath = ""; }, "zestaw.fs",
         [](const std::string& folder) {
             // An empty licence still writes ".lc", as an empty file.
             EXPECT_TRUE(FileExists(folder + "zestaw.lc"));
             EXPECT_EQ(FileToString(folder + "zestaw.lc"), "");
         },
         "zestaw.fs", nullptr},
        {"commands without a final line break",
         [](TDefinition& d) {
             // Text without a final line break is written exactly as it stands, with no break
             // added.
             d.Commands = "a|b\r\nc|d";
             d.UninstallCommands = "e|f";
         },
         "zestaw.fs",
         [](const std::string& folder) {
             EXPECT_EQ(FileToString(folder + "zestaw.km"), "a|b\r\nc|d");
             EXPECT_EQ(FileToString(folder + "zestaw.de"), "e|f");
         },
         "zestaw.fs", nullptr},
    };
    // Each case gets a fresh designer window, so no case sees another's state.
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerWindow designer;
        // Since the banner path names no file, loading never reaches the bitmap error.
        TDefinition saved = Sample("C:\\B\\brak.bmp");  // a banner path that names no file
        if (c.edit) c.edit(saved);
        FillWindow(designer, saved);
        // A case's saveAs can itself carry a dot, as "wersja 1.5" does.
        ASSERT_TRUE(Save(designer, designer.Folder() + c.saveAs).seen);
        if (c.afterSave) c.afterSave(designer.Folder());
        // The window is overwritten before the load, as in the first test, so a field that is not
        // restored shows up as Other's value.
        FillWindow(designer, Other());
        ASSERT_TRUE(ClickAndAnswer(designer, IDC_SBLOAD, designer.Folder() + c.loadFrom).seen);
        TDefinition expected = saved;
        if (c.expect) c.expect(expected);
        TDefinition loaded = ReadWindow(designer);
        EXPECT_TRUE(loaded == expected) << Describe(loaded);
        // The title strip must follow the loaded title.
        EXPECT_EQ(designer.Text(IDC_LTYTUL), expected.Title);
    }
}

TEST(DefinitionSets, BannerThatIsNoBitmapStopsTheLoadAfterTheTitleMember) {
    DesignerWindow designer;
    std::string set = designer.Folder() + "zepsuty.fs";
    TDefinition saved = Sample(designer.Folder() + "nie-bitmapa.bmp");
    // The set is written by the core directly, not through the window.
    SaveDefinitionSet(set, saved);
    // The banner file is replaced after saving with text that is not a bitmap.
    StringToFile("to nie jest bitmapa", saved.BannerPath);
    FillWindow(designer, Other());

    // The answerer for the picture layer's error box must exist before the load starts.
    ErrorBoxAnswer error;
    ASSERT_TRUE(ClickAndAnswer(designer, IDC_SBLOAD, set).seen);
    EXPECT_TRUE(error.Join().seen) << "the picture layer's error is shown";
    // Only the ".bt" fields (title, banner, master root) arrive. The remaining fields keep Other's
    // values because the load stops at the failing banner.
    TDefinition expected = Other();
    expected.Title = saved.Title;
    expected.BannerPath = saved.BannerPath;
    expected.MasterRoot = saved.MasterRoot;
    TDefinition loaded = ReadWindow(designer);
    EXPECT_TRUE(loaded == expected) << Describe(loaded);
}

TEST(DefinitionSets, MergingTheSameSetTwiceAddsEverythingTwice) {
    DesignerWindow designer;
    TDefinition start = Other();
    // One file, registry row and command already sit in the window so the merge has something to
    // append to.
    start.Files = {{"C:\\P\\wspolny.dll", false}};
    start.RegistryRows = {{"A=1"}};
    start.Commands = "stara";
    FillWindow(designer, start);

    std::string base = designer.Folder() + "dodatek";
    // The ".bt", ".lc" and ".de" members exist too. The expected result below shows the merge
    // ignores them along with the shortcut name.
    StringToFile("tytul=Nowy\r\nbaner=C:\\n.bmp\r\nmasterroot=Nowy\\Root\r\n", base + ".bt");
    StringToFile("C:\\nowa.txt", base + ".lc");
    StringToFile("C:\\Q\\x.exe=Skrot\r\nC:\\P\\WSPOLNY.DLL\r\nC:\\Q\\y.txt\r\n", base + ".fs");
    // The mark lines differ in letter case from the ".fs" lines they are meant to match.
    StringToFile("c:\\q\\X.EXE\r\nC:\\P\\wspolny.dll\r\n", base + ".fsc");
    StringToFile("B=2\r\n", base + ".rg");
    StringToFile("k1\r\nk2", base + ".km");
    StringToFile("nowa deinstalacja", base + ".de");

    // The same set is merged twice; both rounds show the same open dialog.
    for (int round = 0; round < 2; ++round) {
        FileDialogSeen seen = ClickAndAnswer(designer, IDC_SBLOADADD, base + ".fs");
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, "Wskaż plik");
        EXPECT_EQ(seen.filter, "Definicja (*.fs)");
        EXPECT_EQ(seen.startName, "");
    }
    TDefinition expected = start;
    // Each ".fsc" line marks only the first entry in the whole list that matches it in any letter
    // case. Round one therefore marks the old wspolny.dll and the first x.exe, and round two adds
    // unmarked copies.
    expected.Files = {{"C:\\P\\wspolny.dll", true}, {"C:\\Q\\x.exe", true},      {"C:\\P\\WSPOLNY.DLL", false},
                      {"C:\\Q\\y.txt", false},      {"C:\\Q\\x.exe", false},     {"C:\\P\\WSPOLNY.DLL", false},
                      {"C:\\Q\\y.txt", false}};
    // Rows are appended each round, including duplicates.
    expected.RegistryRows = {{"A=1"}, {"B=2"}, {"B=2"}};
    // The merged commands are joined with CRLF even though ".km" has no final break. The uninstall
    // commands stay as they were.
    expected.Commands = "stara\r\nk1\r\nk2\r\nk1\r\nk2";
    TDefinition merged = ReadWindow(designer);
    EXPECT_TRUE(merged == expected) << Describe(merged);

    // A cancelled dialog merges nothing.
    EXPECT_TRUE(ClickAndAnswer(designer, IDC_SBLOADADD, "").seen);
    // The window must still equal the result of the two merges.
    EXPECT_TRUE(ReadWindow(designer) == expected);
}

TEST(DefinitionSets, RegistryListReplacesTheRowsOrReportsAMissingFile) {
    DesignerWindow designer;
    // Tab 3 is the Rejestr page, which holds the registry grid.
    designer.ClickTab(3);
    TValueListEditor& grid = *designer.Form().Designer().RegistryGrid;
    grid.SetRows({{"A=1"}});
    // Proposed from the title, beside the program; written by hand with LF line ends.
    std::string proposed = designer.Folder() + "inst Tarvelo Vostrel.rg";
    // The file has LF line ends only; each line must still become its own row.
    StringToFile("HKEY_CURRENT_USER\\S=X=1\nIHKEY_CURRENT_USER\\S=Y=2\n", proposed);

    FileDialogSeen seen = ClickAndAnswer(designer, IDC_SBWCZYTAJRG, proposed);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.caption, "Wskaż plik");
    EXPECT_EQ(seen.filter, "Spisy wpisów rejestru (*.rg)");
    // The proposed name lies beside the program.
    EXPECT_EQ(seen.startName, "inst Tarvelo Vostrel.rg");
    std::vector<TRegistryRow> expected = {{"HKEY_CURRENT_USER\\S=X=1"}, {"IHKEY_CURRENT_USER\\S=Y=2"}};
    // The file's rows replace the grid's "A=1" rather than being added to it.
    EXPECT_TRUE(grid.Rows() == expected);

    {
        // Cancelled: no change and no message.
        WindowWatcher message(TMessageForm::kClassName, nullptr, [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); },
                              GetCurrentProcessId(), 1500);
        EXPECT_TRUE(ClickAndAnswer(designer, IDC_SBWCZYTAJRG, "").seen);
        EXPECT_FALSE(message.Join());
        EXPECT_TRUE(grid.Rows() == expected);
    }
    {
        std::string missing = designer.Folder() + "brak.rg";
        // This answerer presses OK on the message form that reports the missing file.
        MessageFormAnswer message(ButtonControlId(ButtonKind::OK));
        EXPECT_TRUE(ClickAndAnswer(designer, IDC_SBWCZYTAJRG, missing).seen);
        const MessageSeen& shown = message.Join();
        ASSERT_TRUE(shown.seen) << "no message";
        EXPECT_EQ(shown.text, "Plik " + missing + " nie istnieje");
        // A missing file leaves the loaded rows in place.
        EXPECT_TRUE(grid.Rows() == expected);
    }
}

TEST(DefinitionSets, StartUpOpensTheSetOfAnLcArgumentInAnyLetterCase) {
    ScratchDir sets;
    TDefinition saved = Sample("C:\\B\\brak.bmp");
    // The set is saved by the core, so only the start-up handling is under test.
    SaveDefinitionSet(sets.Path() + "zestaw.fs", saved);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool loaded;
    } cases[] = {
        {".lc", {sets.Path() + "zestaw.lc"}, true},
        {".Lc", {sets.Path() + "zestaw.Lc"}, true},
        {".LC with a second argument", {sets.Path() + "zestaw.LC", "drugi"}, true},
        {".fs", {sets.Path() + "zestaw.fs"}, false},
        {"missing .lc", {sets.Path() + "brak.lc"}, false},
        {"no argument", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "#32770" is the system dialog class. Any such dialog is closed, and Join reports whether
        // one appeared within 1 s.
        WindowWatcher message("#32770", nullptr, [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); },
                              GetCurrentProcessId(), 1000);
        DesignerWindow designer(c.arguments);
        EXPECT_FALSE(message.Join()) << "nothing is reported";
        // Cases that load nothing are compared against a default-constructed definition.
        TDefinition expected = c.loaded ? saved : TDefinition();
        TDefinition shown = ReadWindow(designer);
        EXPECT_TRUE(shown == expected) << Describe(shown);
        EXPECT_EQ(designer.Text(IDC_LTYTUL), expected.Title);
    }
}

}  // namespace
}  // namespace devudo::test
