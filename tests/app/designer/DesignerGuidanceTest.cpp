// The designer as a new author meets it: sets that move with their files,
// merged sets from other folders, dialogs that start beside the set, several
// files chosen at once, and the questions before an empty build and before
// unsaved changes are lost.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/designer/DesignerPages.h"
#include "app/ui/ValueListEditor.h"
#include "common/AnsiCase.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "dialogs/MessageForm.h"
#include "support/DesignerQuestion.h"
#include "support/DesignerTestSupport.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {

// Adds one path to the file list and stores the mark as the item's data, 1 when marked and 0
// otherwise. In the expectations below, a marked entry shows as "|1" and an unmarked one as "|0".
void AddListEntry(DesignerWindow& designer, const std::string& path, bool marked) {
    HWND list = designer.Control(IDC_LBFILES);
    // LB_ADDSTRING returns the index the new item got, and the data must be set at that index. The
    // path is sent wide so letters outside ASCII reach the list intact.
    LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(path).c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), marked ? 1 : 0);
}

// Used before a reload, so the entries checked afterwards can only have come from the loaded set.
void ClearList(DesignerWindow& designer) { SendMessageA(designer.Control(IDC_LBFILES), LB_RESETCONTENT, 0, 0); }

// The answer must be waiting before the click. BM_CLICK sent with SendMessage does not return
// until the button's handler does, and the file dialog runs modally inside that handler. The
// result's seen tells whether a dialog came at all.
FileDialogSeen PressAndAnswer(DesignerWindow& designer, int button, const std::string& typed) {
    FileDialogAnswer answer(typed);
    SendMessageA(designer.Control(button), BM_CLICK, 0, 0);
    return answer.Join();
}

// A folder made with its files (name, bytes); the folder's path with its backslash.
std::string MakeFolderOfFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    // Failures are not checked, so an existing folder is simply reused.
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const auto& [name, bytes] : files) {
        const std::string path = folder + "\\" + name;
        CreateDirectoryA(path.substr(0, path.rfind('\\')).c_str(), nullptr);
        StringToFile(bytes, path);
    }
    // The trailing backslash lets callers append names directly, and a list entry of this path
    // reads as a folder.
    return folder + "\\";
}

// "Utwórz instalkę" answered with the output, and whether "Wykonano" followed
// without an error box.
bool BuildsCleanly(DesignerWindow& designer, const std::string& output) {
    // All three watchers start before the click, for the same reason as in PressAndAnswer. The
    // error box is watched so that a failed build shows its text instead of passing silently.
    FileDialogAnswer answer(output);
    NoticeWatcher notice;
    ErrorBoxAnswer error(GetCurrentProcessId(), 1500);
    SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
    const bool dialog = answer.Join().seen;
    const bool noticed = notice.Join().seen;
    const MessageSeen& failed = error.Join();
    EXPECT_FALSE(failed.seen) << failed.text;
    // A clean build needs four things together: the save dialog, the done notice, no error box,
    // and the output file on disk.
    return dialog && noticed && !failed.seen && FileExists(output);
}

// A merged set (load-add) resolves its relative lines against the merged file's own folder. An
// absolute line is kept as written.
TEST(DesignerGuidance, AMergedSetsRelativePathsComeFromItsFolder) {
    DesignerWindow designer;
    const std::string elsewhere = designer.Folder() + "poza.txt";
    StringToFile("poza", elsewhere);
    const std::string other = MakeFolderOfFiles(designer.Folder() + "inny", {{"files\\vostrel.txt", "vostrel"}});
    // "files\vostrel.txt=Skrot" is relative, so it should become other+"files\vostrel.txt". The
    // .fsc names the same file in capitals, and it still marks that entry (|1), so the match
    // ignores case. The absolute line stays unmarked (|0).
    StringToFile("files\\vostrel.txt=Skrot\r\n" + elsewhere + "\r\n", other + "dodatek.fs");
    StringToFile("FILES\\vostrel.txt\r\n", other + "dodatek.fsc");

    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBLOADADD, other + "dodatek.fs").seen);
    EXPECT_EQ(FileEntries(designer.Control(IDC_LBFILES)),
              (std::vector<std::string>{other + "files\\vostrel.txt|1", elsewhere + "|0"}));
    // The folder a dialog left current is no help to the build.
    SetCurrentDirectoryA(designer.Folder().c_str());
    // The build has to find the files by their full paths, since the current folder is unrelated
    // to the merged set.
    EXPECT_TRUE(BuildsCleanly(designer, designer.Folder() + "scalony.exe"));
}

// On save, paths inside the set's folder are written relative to it and paths outside stay
// absolute. After the whole folder moves, loading rebases the relative ones.
TEST(DesignerGuidance, ASavedSetMovesWithItsFiles) {
    DesignerWindow designer;
    const std::string outside = designer.Folder() + "licencja.txt";
    StringToFile("licencja", outside);
    const std::string set = MakeFolderOfFiles(designer.Folder() + "zestaw", {{"files\\vostrel.txt", "vostrel"},
                                                                       {"files\\plugins\\a.dll", "a"}});
    StringToFile(SolidBitmap(6, 3, RGB(0, 0, 255)), set + "baner.bmp");
    SetText(designer, IDC_EBANER, set + "baner.bmp");
    SetText(designer, IDC_ELIC, outside);
    AddListEntry(designer, set + "files\\vostrel.txt", true);
    // The folder part is added in upper case, and the saved line is still relative:
    // "files\plugins\". So the inside-the-set test ignores case.
    AddListEntry(designer, AnsiUpperCase(set) + "files\\plugins\\", false);
    AddListEntry(designer, outside, true);

    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBSAVE, set + "z.fs").seen);
    // In the .fs only the marked relative file carries "=Vostrel". The folder line and the outside
    // licence keep no suffix, even though the licence is marked.
    EXPECT_EQ(FileToString(set + "z.fs"), "files\\vostrel.txt=Vostrel\r\nfiles\\plugins\\\r\n" + outside + "\r\n");
    // The .fsc lists just the marked entries, in list order.
    EXPECT_EQ(FileToString(set + "z.fsc"), "files\\vostrel.txt\r\n" + outside + "\r\n");
    // The banner is stored relative ("baner.bmp") because it lies in the set's folder.
    EXPECT_EQ(FileToString(set + "z.bt"), "tytul=Tarvelo Vostrel\r\nbaner=baner.bmp\r\nmasterroot=Tarvelo\\Vostrel\r\n");
    EXPECT_EQ(FileToString(set + "z.lc"), outside);

    const std::string moved = designer.Folder() + "przeniesiony\\";
    // The whole set folder moves, so every relative line must now resolve under moved.
    ASSERT_TRUE(MoveFileA(set.c_str(), moved.c_str()));
    // The list and banner are cleared and the current folder reset, so nothing from before the
    // move can satisfy the checks.
    ClearList(designer);
    SetText(designer, IDC_EBANER, "");
    SetCurrentDirectoryA(designer.Folder().c_str());
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBLOAD, moved + "z.fs").seen);
    EXPECT_EQ(FileEntries(designer.Control(IDC_LBFILES)),
              (std::vector<std::string>{moved + "files\\vostrel.txt|1", moved + "files\\plugins\\|0", outside + "|1"}));
    EXPECT_EQ(designer.Text(IDC_EBANER), moved + "baner.bmp");
    EXPECT_EQ(designer.Text(IDC_ELIC), outside);
    EXPECT_EQ(BannerPixel(designer.Window()), RGB(0, 0, 255)) << "the banner is read from the set's new folder";
    // The build reads the files from their new place.
    EXPECT_TRUE(BuildsCleanly(designer, designer.Folder() + "przeniesiony.exe"));
}

TEST(DesignerGuidance, DialogsStartBesideTheSetAndTakeSeveralFilesAtOnce) {
    DesignerWindow designer;
    const std::string set = MakeFolderOfFiles(designer.Folder() + "zestaw", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "d"}});
    // The .bt gives the title "Zestaw", from which the proposed installer name is made later.
    StringToFile("a.txt\r\n", set + "z.fs");
    StringToFile("tytul=Zestaw\r\n", set + "z.bt");
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBLOAD, set + "z.fs").seen);

    // Names typed bare are found in the folder the dialog starts in, not in
    // the current one.
    SetCurrentDirectoryA(designer.Folder().c_str());
    // Two quoted names in one answer are the multi-select form. They are appended in the order
    // typed, c before b, after the loaded a.txt, and all unmarked.
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBADDFILE, "\"c.txt\" \"b.txt\"").seen);
    EXPECT_EQ(FileEntries(designer.Control(IDC_LBFILES)),
              (std::vector<std::string>{set + "a.txt|0", set + "c.txt|0", set + "b.txt|0"}));
    // A file dialog may leave the current folder changed, so it is reset again before the
    // single-name case.
    SetCurrentDirectoryA(designer.Folder().c_str());
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBADDFILE, "d.txt").seen);
    EXPECT_EQ(FileEntries(designer.Control(IDC_LBFILES)).back(), set + "d.txt|0");

    // The proposed installer lies beside the set.
    FileDialogAnswer answer("", GetCurrentProcessId(), FileDialogAnswer::Mode::AcceptShown);
    NoticeWatcher notice;
    SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
    // The proposal is "inst " followed by the set's title "Zestaw".
    EXPECT_EQ(answer.Join().startName, "inst Zestaw.exe");
    EXPECT_TRUE(notice.Join().seen);
    EXPECT_TRUE(FileExists(set + "inst Zestaw.exe"));
    // The installer lands in the set's folder, not the current one.
    EXPECT_FALSE(FileExists(designer.Folder() + "inst Zestaw.exe"));
}

TEST(DesignerGuidance, AnInstallerWithoutFilesOrWithAShortcutToAFolderIsBuiltOnlyWhenConfirmed) {
    const std::string empty =
        "Lista plików jest pusta: instalka nie zainstaluje żadnego pliku, a jej deinstalator nie usunie sam siebie. "
        "Utworzyć ją mimo to?";
    const std::string folderFirst =
        "Pierwsza pozycja listy plików to folder, a nie plik: skrót na pulpicie \"Vostrel\" poprowadzi do pierwszego "
        "pliku tego folderu. Utworzyć instalkę mimo to?";
    // One row per situation: which list entries exist, which button answers the question, the
    // exact question expected, and whether an installer results.
    struct Case {
        const char* name;
        bool folderFirst;
        bool withFile;
        int answer;  // the button pressed, if asked
        std::string question;  // "" when nothing is asked
        bool built;
    } cases[] = {
        {"empty list, Nie", false, false, kMessageFormNo, empty, false},
        {"empty list, Tak", false, false, kMessageFormYes, empty, true},
        {"folder line first, Nie", true, true, kMessageFormNo, folderFirst, false},
        {"file first", false, true, kMessageFormNo, "", true},
    };
    // Each case gets its own designer window, so answers and list contents cannot carry over
    // between rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerWindow designer;
        const std::string tree = MakeFolderOfFiles(designer.Folder() + "drzewo", {{"a.txt", "a"}});
        StringToFile("plik", designer.Folder() + "plik.txt");
        // The folder entry goes in first, so in the "folder line first" row it precedes the file.
        if (c.folderFirst) AddListEntry(designer, tree, false);
        if (c.withFile) AddListEntry(designer, designer.Folder() + "plik.txt", true);
        const std::string output = designer.Folder() + "wynik.exe";
        // In the "file first" row the Nie answer is never used, because no question may come.
        QuestionAnswer question(c.answer, std::string("designer-build-question-") + (c.folderFirst ? "folder" : "empty"));
        // The save dialog comes only after a question answered "Tak"; one
        // that should not come is closed and noted.
        std::unique_ptr<FileDialogAnswer> dialog;
        std::unique_ptr<WindowWatcher> unwanted;
        // A build that should happen gets its save dialog answered. Otherwise any standard dialog
        // (#32770) that appears is closed and counted, so a wrong dialog cannot hang the test.
        if (c.built) {
            dialog = std::make_unique<FileDialogAnswer>(output);
        } else {
            unwanted = std::make_unique<WindowWatcher>("#32770", nullptr,
                                                       [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); });
        }
        NoticeWatcher notice(GetCurrentProcessId(), c.built ? 15000 : 1500);
        // The click blocks through the question and any dialog, so every watcher is already
        // waiting.
        SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
        const MessageSeen& asked = question.Finish();
        EXPECT_EQ(asked.seen, !c.question.empty());
        // When nothing is asked the text must be empty, which is what the row's empty question
        // holds.
        EXPECT_EQ(asked.text, c.question);
        if (dialog) {
            EXPECT_TRUE(dialog->Join().seen);
        }
        if (unwanted) {
            // Finish is false when no unwanted dialog was caught.
            EXPECT_FALSE(unwanted->Finish()) << "\"Nie\" opens no save dialog";
        }
        EXPECT_EQ(notice.Join().seen, c.built);
        EXPECT_EQ(FileExists(output), c.built);
    }
}

TEST(DesignerGuidance, ClosingWithUnsavedChangesAsksWhetherToSaveThem) {
    // Cancel is the third answer to the close question, besides Tak and Nie.
    constexpr int kCancel = ButtonControlId(ButtonKind::Cancel);
    struct Case {
        const char* name;
        bool loaded;       // a set was loaded before the change
        bool changed;
        int answer;
        const char* typed;  // the save dialog's answer, when one comes
        bool closed;
        const char* savedTitle;  // the title in the set afterwards ("" none written)
    } cases[] = {
        {"unchanged", false, false, kMessageFormNo, nullptr, true, ""},
        {"changed, Nie", false, true, kMessageFormNo, nullptr, true, ""},
        {"changed, Anuluj", false, true, kCancel, nullptr, false, ""},
        {"changed, never saved, Tak", false, true, kMessageFormYes, "nowy.fs", true, "Zmieniony"},
        {"changed, never saved, Tak, dialog cancelled", false, true, kMessageFormYes, "", false, ""},
        {"loaded, changed, Tak", true, true, kMessageFormYes, nullptr, true, "Zmieniony"},
        {"loaded, unchanged", true, false, kMessageFormYes, nullptr, true, "Wczytany"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerWindow designer;
        // The loaded and the never-saved rows use different names, so the .bt checked later
        // belongs only to that row.
        const std::string setBase = designer.Folder() + (c.loaded ? "wczytany" : "nowy");
        if (c.loaded) {
            // Only the .bt is written, and loading the .fs is expected to take the title
            // "Wczytany" from it.
            StringToFile("tytul=Wczytany\r\n", setBase + ".bt");
            ASSERT_TRUE(PressAndAnswer(designer, IDC_SBLOAD, setBase + ".fs").seen);
        }
        if (c.changed) SetText(designer, IDC_ETYTUL, "Zmieniony");
        const HWND form = designer.Window();

        QuestionAnswer question(c.answer, "designer-close-question");
        std::unique_ptr<FileDialogAnswer> dialog;
        // A save dialog is awaited only in rows that give an answer. The empty answer (the "dialog
        // cancelled" row) is expected to cancel it, which leaves the window open and no .bt
        // written.
        if (c.typed != nullptr) dialog = std::make_unique<FileDialogAnswer>(*c.typed ? designer.Folder() + c.typed : "");
        // WM_CLOSE sent with SendMessage blocks through the question and the save dialog, so both
        // answers are set up first.
        SendMessageA(form, WM_CLOSE, 0, 0);
        const MessageSeen& asked = question.Finish();
        // Only a change brings the question. "loaded, unchanged" gives Tak, but is never asked.
        EXPECT_EQ(asked.seen, c.changed);
        if (c.changed) {
            EXPECT_EQ(asked.text, "Zapisać zmiany w definicji?");
        }
        if (dialog) {
            EXPECT_TRUE(dialog->Join().seen) << "a set never saved is given a name";
        }
        // A window that closed is destroyed, so IsWindow is false for it.
        EXPECT_EQ(IsWindow(form) == FALSE, c.closed);
        const std::string bt = setBase + ".bt";
        if (*c.savedTitle) {
            // Only the first line's start is compared, where 6 is the length of "tytul=". For
            // "Zmieniony" that is the first 15 characters.
            EXPECT_EQ(FileToString(bt).substr(0, 6 + strlen(c.savedTitle)), std::string("tytul=") + c.savedTitle);
        } else {
            EXPECT_FALSE(FileExists(bt));
        }
        if (!c.closed) {
            // A cancelled close keeps the unsaved title in its field.
            EXPECT_EQ(designer.Text(IDC_ETYTUL), "Zmieniony") << "the changes stay in the window";
        }
    }
}

std::vector<std::string> GridLines(DesignerWindow& designer) {
    std::vector<std::string> lines;
    // The rows' lines in grid order, the order the expectations spell out.
    for (const TRegistryRow& row : designer.Form().Designer().RegistryGrid->Rows()) lines.push_back(row.Line);
    return lines;
}

// "Wersja" and "Wydawca" on the Start page are two lines of the registry grid
// in the product's own entry of the list of installed programs.
TEST(DesignerGuidance, VersionAndPublisherAreRegistryLinesOfTheProductsEntry) {
    DesignerWindow designer;
    const std::string entry = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // An unrelated row placed first, which must survive every later change untouched.
    const std::string own = "HKEY_CURRENT_USER\\Software\\Tarvelo=Folder=<root>";
    designer.Form().Designer().RegistryGrid->SetRows({{own}});
    ASSERT_TRUE(IsWindowVisible(designer.Control(IDC_EWERSJA)));
    SetText(designer, IDC_EWERSJA, "2.1");
    SetText(designer, IDC_EWYDAWCA, "Żółw Sp. z o.o.");
    SaveScreenshot(designer.Window(), "designer-version-publisher");
    // Each field adds one line under the uninstall entry, keyed by the title, in the form
    // key=value name=value. The new lines follow the existing row.
    EXPECT_EQ(GridLines(designer), (std::vector<std::string>{own, entry + "Tarvelo Vostrel=DisplayVersion=2.1",
                                                           entry + "Tarvelo Vostrel=Publisher=Żółw Sp. z o.o."}));
    designer.ClickTab(3);
    SaveScreenshot(designer.Window(), "designer-version-publisher-grid");

    // A new title takes the lines along; an emptied field takes its line away.
    designer.ClickTab(0);
    SetText(designer, IDC_ETYTUL, "Vostrel Łódź");
    SetText(designer, IDC_EWERSJA, "");
    EXPECT_EQ(GridLines(designer),
              (std::vector<std::string>{own, entry + "Vostrel Łódź=Publisher=Żółw Sp. z o.o."}));

    // The set keeps the lines; loaded again, they fill the fields.
    SetText(designer, IDC_EWERSJA, "3.0");
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBSAVE, designer.Folder() + "z.fs").seen);
    // Publisher comes before version in the .rg, because the version line was removed and then
    // added again after it.
    EXPECT_EQ(FileToString(designer.Folder() + "z.rg"), own + "\r\n" + entry +
                                                          "Vostrel Łódź=Publisher=Żółw Sp. z o.o.\r\n" + entry +
                                                          "Vostrel Łódź=DisplayVersion=3.0\r\n");
    SetText(designer, IDC_EWERSJA, "");
    SetText(designer, IDC_EWYDAWCA, "");
    SetText(designer, IDC_ETYTUL, "Inny");
    // The fields and title were emptied first, so the load alone must refill them from the saved
    // lines.
    ASSERT_TRUE(PressAndAnswer(designer, IDC_SBLOAD, designer.Folder() + "z.fs").seen);
    EXPECT_EQ(designer.Text(IDC_EWERSJA), "3.0");
    EXPECT_EQ(designer.Text(IDC_EWYDAWCA), "Żółw Sp. z o.o.");

    // A line changed in the grid shows in the field when the Start page is back.
    designer.ClickTab(3);
    // The grid is replaced while its tab is shown, and the fields follow only when the Start page
    // comes back.
    designer.Form().Designer().RegistryGrid->SetRows({{entry + "Vostrel Łódź=DisplayVersion=3.1"}});
    designer.ClickTab(0);
    EXPECT_EQ(designer.Text(IDC_EWERSJA), "3.1");
    // With no publisher line left, its field empties too.
    EXPECT_EQ(designer.Text(IDC_EWYDAWCA), "");
    EXPECT_EQ(GridLines(designer), (std::vector<std::string>{entry + "Vostrel Łódź=DisplayVersion=3.1"}))
        << "showing the fields changes no line";
}

}  // namespace
}  // namespace devudo::test
