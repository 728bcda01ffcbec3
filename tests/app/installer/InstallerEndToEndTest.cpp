// Installing and uninstalling through the real program: copies of the built
// program with installer packages appended are started and driven through
// their windows as a user would; what they leave on disk, in the registry and
// in the uninstaller is then read back without the program's own code.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "app/ControlIds.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/TextUtils.h"
#include "shell/SpecialFolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;


// Puts the separator only between lines, never after the last one, so an empty list gives an empty
// string; callers that expect a trailing CRLF, as the uninstall record has, append it themselves.
std::string Joined(const Strings& lines, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? separator : "") + lines[i];
    return text;
}

// The progress page's bar as another process reads it.
struct Bar {
    // Filled in this order by ReadBar: the lower limit, the upper limit, then the current
    // position.
    int low, high, position;
};
// Reads another process's progress bar with window messages alone: PBM_GETRANGE with wParam TRUE
// returns the low limit and with FALSE the high one, and PBM_GETPOS the position.
Bar ReadBar(HWND bar) {
    return {static_cast<int>(SendMessageA(bar, PBM_GETRANGE, TRUE, 0)),
            static_cast<int>(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)),
            static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0))};
}

// GetWindowRect gives screen coordinates, so rectangles of controls with different parents can be
// compared directly; if the call fails the zeroed rectangle is returned.
RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Returns what follows the last CRLF, or the whole text when there is none; a text ending in CRLF
// gives an empty string.
std::string LastLine(const std::string& text) {
    const size_t at = text.rfind("\r\n");
    return at == std::string::npos ? text : text.substr(at + 2);
}

// Answers the program's message dialog and returns its text ("<none>" when no
// dialog came).
std::string Answer(const StartedCopy& program, int button) {
    // Only a window of the program's own message-form class counts as the dialog, so a system
    // dialog is not answered here.
    HWND dialog = program.WaitForDialog("TMessageForm");
    if (dialog == nullptr) return "<none>";
    std::string text = MessageFormText(dialog);
    PressMessageFormButton(dialog, button);
    // Waiting until the dialog is gone or hidden keeps the next step from finding this same dialog
    // again; the text is returned even if the wait times out.
    WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
    return text;
}

// Leftovers outside the scratch folders.
class Cleanup {
public:
    // Runs even when an ASSERT ends the test early, since the object is local; keys go first, then
    // single files, then whole folder trees.
    ~Cleanup() {
        for (const auto& [root, key] : keys) DeleteRegTree(root, key);
        for (const std::string& file : files) DeleteFileA(file.c_str());
        for (const std::string& folder : folders) RemoveTreeQuietly(folder);
    }
    // Each entry pairs a root key with the subkey path deleted under it.
    std::vector<std::pair<HKEY, std::string>> keys;
    Strings files, folders;
};

TEST(InstallerEndToEnd, InstallsAndUninstallsThroughTheWindows) {
    const std::string word = UniqueWord("DevudoE2E");
    ScratchDir base;
    const std::string chosen = base.Path() + "Programy";  // its parent exists, it does not
    const std::string folder = chosen + "\\" + word + "\\Vostrel\\";
    const std::string desktop = SpecialFolderPath(CSIDL_DESKTOP);
    const std::string programs = SpecialFolderPath(CSIDL_PROGRAMS);
    ASSERT_FALSE(desktop.empty());
    ASSERT_FALSE(programs.empty());
    // The Start-menu folder mirrors the master root below the Programs folder.
    const std::string startFolder = programs + word + "\\Vostrel\\";
    // The test expects the link to take its name from ShortcutName with the trailing ".0" gone.
    const std::string desktopLink = desktop + "Vostrel " + word + " 2.lnk";
    const std::string shared = "Software\\" + word + "Shared";

    // The second argument of PackageFile is a per-file flag: the Start-menu links expected below
    // exist only for the files given 1, and none for those given 0 or 5.
    TInstallerPackage package;
    package.Title = "Vostrel Próba " + word;
    package.MasterRoot = word + "\\Vostrel";
    package.Banner = SolidBitmap(8, 4, RGB(40, 90, 160));
    package.Licence = "Licencja testowa.\nProszę przeczytać.";
    package.ShortcutName = "Vostrel " + word + " 2.0";
    std::string binary;
    for (unsigned i = 0; i < 200000; ++i) binary += static_cast<char>((i * 2654435761u) >> 24);
    package.Files = {PackageFile("app.exe", 0, "MZ app\0\1\2" + binary.substr(0, 1000)), PackageFile("readme.txt", 1, "Czytaj mnie"),
                     PackageFile("data.bin", 5, binary), PackageFile("pomoc.txt", 1, "Pomoc")};
    package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word + "\\App=Path=<root>app.exe\r\n" +
                           "BHKEY_CURRENT_USER\\Software\\" + word + "\\App=flag=1\r\n" +
                           "hkey_current_user\\Software\\" + word + "\\Lower=a=b\r\n" +
                           "IHKEY_LOCAL_MACHINE\\Software\\" + word + "=count=42\r\n" +
                           "HKEY_CLASSES_ROOT\\." + word + "==" + word + ".File\r\n" +
                           "HKEY_CURRENT_USER\\" + shared + "=added=x\r\n" +
                           "HKEY_CURRENT_USER\\" + shared + "=keep=new\r\n" +
                           "HKEY_CURRENT_USER\\Software\\" + word + "\\App=Sys=<system32>\r\n";
    package.Commands = "CREATE | <root>created.txt\r\n";
    package.UninstallCommands = "DEL | <root>created.txt\r\nopen | <root>nothing.xyz\r\n";

    // Declared before the installer starts so that everything outside the scratch folder goes even
    // if an assertion stops the test; the uninstall registration is named by the package title.
    Cleanup cleanup;
    cleanup.keys = {{HKEY_CURRENT_USER, "Software\\" + word},
                    {HKEY_CURRENT_USER, shared},
                    {HKEY_LOCAL_MACHINE, "Software\\" + word},
                    {HKEY_CLASSES_ROOT, "." + word},
                    {HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title}};
    cleanup.files = {desktopLink};
    cleanup.folders = {programs + word};
    SetRegString(HKEY_CURRENT_USER, shared, "keep", "old");  // a key other software owns

    {
        // The block ends the copy's lifetime before the files it wrote are checked.
        StartedCopy installer(base.Path() + "inst " + word + ".exe", InstallerPackageBytes(package));
        ASSERT_NE(installer.Window(), nullptr);
        ASSERT_EQ(installer.FrontPage(), IDC_PANELLIC);
        SaveScreenshot(installer.Window(), "wizard-1-licence");

        installer.Click(IDC_CBLIC);
        // "Dalej" becomes usable only once the licence box is ticked.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(installer.Control(IDC_BOK)) != FALSE; }, 10000));
        installer.Click(IDC_BOK);
        ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
        installer.SetText(IDC_EFOLDER, chosen);
        SaveScreenshot(installer.Window(), "wizard-2-configuration");

        installer.Click(IDC_BOK2);
        // The finish button turning to "Zakończ" marks the end of the run; on timeout the log is
        // printed to show how far it got.
        ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ")) << installer.Text(IDC_MEMOINST);
        EXPECT_EQ(installer.FrontPage(), IDC_PANELINST);
        SaveScreenshot(installer.Window(), "wizard-3-progress-finished");
        // The bar is full, on the page, and covers none of its other controls.
        HWND bar = installer.Control(IDC_PROGRESSINST);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(IsWindowVisible(bar));
        const Bar full = ReadBar(bar);
        EXPECT_EQ(full.low, 0);
        EXPECT_GT(full.high, 0);
        EXPECT_EQ(full.position, full.high);
        // The bar lies inside the page exactly when the intersection exists and equals the bar's
        // own rectangle.
        const RECT page = ScreenRect(installer.Control(IDC_PANELINST)), barRect = ScreenRect(bar);
        RECT overlap;
        EXPECT_TRUE(IntersectRect(&overlap, &page, &barRect) && EqualRect(&overlap, &barRect)) << "inside the page";
        for (int id : {IDC_MEMOINST, IDC_BZAK, IDC_LABEL3}) {
            const RECT other = ScreenRect(installer.Control(id));
            // IntersectRect returns FALSE when the two rectangles do not overlap at all.
            EXPECT_FALSE(IntersectRect(&overlap, &other, &barRect)) << id;
        }
        // One log line per step, in the run's order: folders, each file, registry, both shortcut
        // kinds, the command with <root> expanded, then the uninstaller.
        EXPECT_EQ(installer.Text(IDC_MEMOINST),
                  Joined({"Tworzenie folderów .... OK", "Kopiowanie pliku app.exe .... OK",
                          "Kopiowanie pliku readme.txt .... OK", "Kopiowanie pliku data.bin .... OK",
                          "Kopiowanie pliku pomoc.txt .... OK", "Wpisy w rejestrze .... OK",
                          "Tworzenie skrótu na pulpicie .... OK", "Tworzenie wpisów w menu Start .... OK",
                          "Uruchamiam CREATE | " + folder + "created.txt .... OK", "Tworzę deinstalator .... OK",
                          "Rejestruję deinstalator .... OK", "____________________________________to wszystko."},
                         "\r\n"));
        installer.Click(IDC_BZAK);  // "Zakończ" closes without a question
        EXPECT_TRUE(installer.WaitForExit());
    }

    // Files, byte for byte, and what the install command made.
    for (const TPackageFile& file : package.Files) {
        SCOPED_TRACE(file.Name);
        const std::string written = ReadTextFile(folder + file.Name);
        // Checking the sizes separately makes a mismatch report the two lengths rather than only a
        // failed comparison of contents.
        EXPECT_EQ(written.size(), file.Contents.size());
        EXPECT_TRUE(written == file.Contents);
    }
    EXPECT_TRUE(IsFile(folder + "created.txt"));

    // Registry values of all three types and roots; a key that existed keeps its own values.
    const std::string app = "Software\\" + word + "\\App";
    // <root> in a registry value is replaced by the installation folder.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, app, "Path"), folder + "app.exe");
    // <system32> is replaced by the system folder's path.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, app, "Sys"), SpecialFolderPath(CSIDL_SYSTEM));
    // A line prefixed with B writes a DWORD, here "flag" = 1.
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, app, "flag"), std::optional<DWORD>(1));
    // The root name is matched regardless of case.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, "Software\\" + word + "\\Lower", "a"), std::optional<std::string>("b"));
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, "Software\\" + word, "count"), std::optional<DWORD>(42));
    // An empty name between the two "=" signs sets the key's default value, which is read under
    // the empty name.
    EXPECT_EQ(RegString(HKEY_CLASSES_ROOT, "." + word, ""), word + ".File");
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "added"), std::optional<std::string>("x"));
    // The later "keep=new" line replaced the value that existed before.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "keep"), std::optional<std::string>("new"));
    // The same values as the system's reg tool lists them.
    DWORD code = 0;
    // reg.exe lists each value as name, type and data separated by four spaces, and shows DWORDs
    // in hexadecimal: 42 appears as 0x2a.
    const std::string listed = RunCaptured("reg.exe query \"HKCU\\" + app + "\"", code);
    EXPECT_EQ(code, 0u) << listed;
    for (const std::string& expected : {"Path    REG_SZ    " + folder + "app.exe", std::string("flag    REG_DWORD    0x1"),
                                        "Sys    REG_SZ    " + SpecialFolderPath(CSIDL_SYSTEM)}) {
        EXPECT_NE(listed.find(expected), std::string::npos) << expected << "\n" << listed;
    }
    const std::string counted = RunCaptured("reg.exe query \"HKLM\\Software\\" + word + "\" /v count", code);
    EXPECT_NE(counted.find("count    REG_DWORD    0x2a"), std::string::npos) << counted;

    // Links: the desktop one to the first file (not marked), the Start-menu ones to flag 1 only.
    const std::string workingFolder = folder.substr(0, folder.size() - 1);
    // Each read twice: by the shell's link object and from the file's own bytes.
    for (const auto& read : {ReadLinkTarget, ReadLinkFileBytes}) {
        // Both readers must agree, so the link file is proved well formed and not merely readable
        // by the shell.
        const LinkTarget desk = read(desktopLink);
        EXPECT_TRUE(desk.loaded) << desktopLink;
        EXPECT_EQ(desk.path, folder + "app.exe");
        EXPECT_EQ(desk.workingFolder, workingFolder);
        // Only readme.txt and pomoc.txt carry flag 1, so only they get Start-menu links.
        for (const char* name : {"readme", "pomoc"}) {
            const LinkTarget link = read(startFolder + name + ".lnk");
            EXPECT_EQ(link.path, folder + name + ".txt") << name;
            EXPECT_EQ(link.workingFolder, workingFolder) << name;
        }
    }
    // data.bin (flag 5) and app.exe (flag 0) get none.
    EXPECT_FALSE(IsFile(startFolder + "data.lnk"));
    EXPECT_FALSE(IsFile(startFolder + "app.lnk"));

    // The registration, with the uninstaller's path in quotes.
    const std::string registration = kUninstallListKey + package.Title;
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "DisplayName"), package.Title);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "DisplayIcon"), folder + "app.exe");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "UninstallString"), "\"" + folder + "deinst.exe\"");

    // The uninstaller: the bare program with the record.
    const std::string uninstaller = folder + "deinst.exe";
    // With the appended package stripped, the uninstaller must equal the program file itself.
    EXPECT_TRUE(BareProgramBytes(uninstaller) == ReadTextFile(ProgramPath()));
    const Strings record{
        "[foldery programu]",
        chosen + "\\" + word + "\\",
        folder,
        "[pliki programu]",
        folder + "app.exe",
        folder + "readme.txt",
        folder + "data.bin",
        folder + "pomoc.txt",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\" + app,
        "HKEY_CURRENT_USER\\Software\\" + word + "\\Lower",
        "HKEY_LOCAL_MACHINE\\Software\\" + word,
        "HKEY_CLASSES_ROOT\\." + word,
        "HKEY_CURRENT_USER\\" + shared + "=added",
        "HKEY_LOCAL_MACHINE\\" + registration,
        "[utworzone klucze rejestru]",
        "HKEY_CURRENT_USER\\Software\\" + word,
        "[skrót na pulpicie]",
        desktopLink,
        "[folder menu Start]",
        startFolder,
        "[pliki menu Start]",
        startFolder + "readme.lnk",
        startFolder + "pomoc.lnk",
        "[utworzone foldery menu Start]",
        programs + word + "\\",
        "[komendy deinstalatora]",
        "DEL | " + folder + "created.txt",
        "open | " + folder + "nothing.xyz",
    };
    const TUninstallerPackage written = ReadUninstallerFile(uninstaller);
    EXPECT_EQ(written.Title, package.Title);
    // The record ends with a CRLF after its last line.
    EXPECT_EQ(written.Record, Joined(record, "\r\n") + "\r\n");

    {
        StartedCopy remover(uninstaller);
        ASSERT_NE(remover.Window(), nullptr);
        ASSERT_EQ(remover.FrontPage(), IDC_PANELDEINST);
        // Before the run the log box shows the record just as written.
        EXPECT_EQ(remover.Text(IDC_MEMOODINST), written.Record);
        remover.Click(IDC_BODINST);
        // The confirmation names the package title.
        EXPECT_EQ(Answer(remover, kYes), "Odinstalować program " + package.Title + " ?");
        // The close box and "Anuluj" do nothing while the run works.
        PostMessageA(remover.Window(), WM_CLOSE, 0, 0);
        remover.Click(IDC_BUTTON2);
        // The cancel button turning to "Zamknij" marks the end of the run.
        ASSERT_TRUE(remover.WaitForText(IDC_BUTTON2, "Zamknij")) << remover.Text(IDC_MEMOODINST);
        EXPECT_TRUE(IsWindow(remover.Window()));
        EXPECT_FALSE(IsWindowEnabled(remover.Control(IDC_BODINST)));
        SaveScreenshot(remover.Window(), "uninstaller-after-run");

        // Each handled record line is shown again as "> " plus the line, the step and its result;
        // headers and untouched lines stay as they were.
        Strings marked = record;
        const auto mark = [&](size_t index, const std::string& step, const std::string& result) {
            marked[index] = "> " + record[index] + step + result;
        };
        for (size_t i : {4, 5, 6, 7}) mark(i, " - usuwam plik ... ", "OK");
        for (size_t i : {9, 10, 11, 12, 13, 14, 16}) mark(i, " - usuwam wpis ... ", "OK");
        for (size_t i : {18, 22, 23}) mark(i, " - usuwam skrót ... ", "OK");
        mark(27, " ... ", "OK");
        // Opening a file that does not exist fails, and the run goes on to the end.
        mark(28, " ... ", "niepowodzenie");
        // What goes after the record's steps, on lines of its own in the order
        // it goes: the Start-menu folder after its links, the uninstaller, the
        // folders made, each after what was in it; then the closing line.
        const auto removedFolder = [&](size_t index) { return "> " + record[index] + " - usuwam folder ... OK"; };
        marked.push_back(removedFolder(20));
        marked.push_back("> " + uninstaller + " - usuwam plik ... OK");
        // Inner folder (2) before its parent (1), then the created Start-menu folder (25), so each
        // folder is empty when its turn comes.
        for (size_t i : {2, 1, 25}) marked.push_back(removedFolder(i));
        marked.push_back("____________________________________to wszystko.");
        EXPECT_EQ(remover.Text(IDC_MEMOODINST), Joined(marked, "\r\n") + "\r\n");
        // After the run the same button closes the program.
        remover.Click(IDC_BUTTON2);
        EXPECT_TRUE(remover.WaitForExit());
    }

    // Gone: the files, the links, the Start-menu folder, the recorded keys and values.
    for (const TPackageFile& file : package.Files) EXPECT_FALSE(IsFile(folder + file.Name)) << file.Name;
    EXPECT_FALSE(IsFile(folder + "created.txt"));
    EXPECT_FALSE(IsFile(desktopLink));
    EXPECT_FALSE(IsFolder(startFolder));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, app));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + word + "\\Lower"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + word));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "." + word));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, registration));
    // The value the package added to the shared key is gone.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "added"), std::nullopt);
    // Gone as well, once empty: the uninstaller, the folders and the key the
    // installation created. Stays: the folder the user chose, and the key that
    // existed before with the value it had.
    EXPECT_FALSE(IsFile(uninstaller));
    EXPECT_FALSE(IsFolder(chosen + "\\" + word));
    EXPECT_FALSE(IsFolder(programs + word));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + word));
    EXPECT_TRUE(IsFolder(chosen));
    // The pre-existing key keeps the value the install wrote, not the one from before it.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "keep"), std::optional<std::string>("new"));
}

TEST(InstallerEndToEnd, WizardPagesFollowTheirButtons) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = UniqueWord("Kreator");
    package.Licence = "Licencja";
    package.ShortcutName = "Skrót";
    StartedCopy installer(base.Path() + "inst kreator.exe", InstallerPackageBytes(package));
    ASSERT_NE(installer.Window(), nullptr);
    ASSERT_EQ(installer.FrontPage(), IDC_PANELLIC);
    const auto enabled = [&](int id) { return IsWindowEnabled(installer.Control(id)) != FALSE; };

    // "Dalej >>" follows "Akceptuję" both ways.
    EXPECT_FALSE(enabled(IDC_BOK));
    // Each click toggles the box, and "Dalej" follows it each time.
    installer.Click(IDC_CBLIC);
    EXPECT_TRUE(WaitUntil([&] { return enabled(IDC_BOK); }, 10000));
    installer.Click(IDC_CBLIC);
    EXPECT_TRUE(WaitUntil([&] { return !enabled(IDC_BOK); }, 10000));
    installer.Click(IDC_CBLIC);
    ASSERT_TRUE(WaitUntil([&] { return enabled(IDC_BOK); }, 10000));

    // Answering no to "Anuluj" changes nothing, on both pages.
    installer.Click(IDC_BCANCEL);
    // Answering no leaves the wizard on the same page.
    EXPECT_EQ(Answer(installer, kNo), "Anulować instalację ?");
    EXPECT_EQ(installer.FrontPage(), IDC_PANELLIC);
    installer.Click(IDC_BOK);
    ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
    installer.Click(IDC_BCANCEL2);
    EXPECT_EQ(Answer(installer, kNo), "Anulować instalację ?");
    EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF);

    // Back and forth keeps the accepted licence.
    installer.Click(IDC_BWSTECZ2);
    ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELLIC; }, 10000));
    // The licence tick survives a return to its page.
    EXPECT_TRUE(ControlChecked(installer.Control(IDC_CBLIC)));
    EXPECT_TRUE(enabled(IDC_BOK));
    installer.Click(IDC_BOK);
    ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));

    // A folder that cannot be made: the message names it and the page stays.
    for (const std::string& target : {std::string(), base.Path() + "missing\\child"}) {
        // Both an empty folder box and a path whose parent is missing are refused; the message
        // repeats the box verbatim, so an empty box gives the message followed by an empty name.
        SCOPED_TRACE(target);
        installer.SetText(IDC_EFOLDER, target);
        installer.Click(IDC_BOK2);
        EXPECT_EQ(Answer(installer, kOk), "Nie mogę utworzyć folderu " + target);
        EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF);
        // The button still reads "Anuluj": the run never started.
        EXPECT_EQ(installer.Text(IDC_BZAK), "Anuluj");
    }
    // Nothing of the path was created partway.
    EXPECT_FALSE(IsFolder(base.Path() + "missing"));

    // "Anuluj" answered yes ends the program.
    installer.Click(IDC_BCANCEL2);
    EXPECT_EQ(Answer(installer, kYes), "Anulować instalację ?");
    // A yes to the question ends the program.
    EXPECT_TRUE(installer.WaitForExit());
}

// The browse-for-folder dialog of "---": its tree's root item chosen with OK.
std::string ChooseTreeRoot(const StartedCopy& program, bool confirm, std::string* title) {
    // "#32770" is the standard dialog window class, the class of the browse-for-folder dialog.
    HWND dialog = program.WaitForDialog("#32770");
    if (dialog == nullptr) return "<no dialog>";
    HWND tree = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (WindowText(child) == "Instaluj w") *title = WindowText(child);
    if (confirm && tree != nullptr) {
        // TVGN_ROOT gives the tree's first root item; it is selected and then OK is posted as a
        // command, like a click.
        auto root = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, root);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    } else {
        // Cancel is used when no confirmation is wanted or no tree was found.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    WaitUntil([&] { return !IsWindow(dialog); }, 10000);
    // An empty result means the dialog had a tree; otherwise a marker string the test's EXPECT
    // shows.
    return tree == nullptr ? "<no tree>" : "";
}

TEST(InstallerEndToEnd, TheFolderBrowserIsRootedAtTheFolderBox) {
    ScratchDir base;
    MakeFolder(base.Path() + "root");
    MakeFolder(base.Path() + "root\\below");
    TInstallerPackage package;
    package.Title = UniqueWord("Przegladanie");
    StartedCopy installer(base.Path() + "inst browse.exe", InstallerPackageBytes(package));
    ASSERT_NE(installer.Window(), nullptr);
    // Without a licence the wizard starts on the configuration page.
    ASSERT_EQ(installer.FrontPage(), IDC_PANELKONF);

    struct Case {
        const char* name;
        std::string folderBox;
        bool confirm;
        std::string after;
    };
    const std::string missing = base.Path() + "nie ma";
    // Cancelling keeps the box as it was; an existing folder roots the tree, so its root item
    // returns that folder; a missing one starts the tree at the desktop.
    const Case cases[] = {
        {"cancelled", missing, false, missing},
        {"rooted at an existing folder", base.Path() + "root\\", true, base.Path() + "root"},
        {"a missing folder starts at the top", missing, true, SpecialFolderPath(CSIDL_DESKTOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installer.SetText(IDC_EFOLDER, c.folderBox);
        installer.Click(IDC_SPEEDBUTTON1);
        std::string title;
        EXPECT_EQ(ChooseTreeRoot(installer, c.confirm, &title), "");
        EXPECT_EQ(title, "Instaluj w");
        // Trailing backslashes are evened out first, so "root" and "root\" compare equal.
        EXPECT_TRUE(WaitUntil([&] { return IncludeTrailingBackslash(installer.Text(IDC_EFOLDER)) ==
                                           IncludeTrailingBackslash(c.after); }, 10000))
            << installer.Text(IDC_EFOLDER);
    }
}

// The log shows a horizontal scroll bar only while one of its lines is wider
// than the box.
TEST(InstallerEndToEnd, TheLogHasAHorizontalScrollBarOnlyForALineWiderThanTheBox) {
    struct Case {
        const char* name;
        std::string file;
        bool bar;
    };
    // 120 characters of one file name give a log line wider than the box.
    const Case cases[] = {
        {"short lines", "a.txt", false},
        {"a line wider than the box", std::string(120, 'w') + ".txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir base;
        TInstallerPackage package;
        package.Title = UniqueWord("Pasek");
        package.Files = {PackageFile(c.file, 0, "A")};
        Cleanup cleanup;
        cleanup.keys = {{HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title}};
        StartedCopy installer(base.Path() + "inst.exe", InstallerPackageBytes(package));
        ASSERT_NE(installer.Window(), nullptr);
        HWND log = installer.Control(IDC_MEMOINST);
        // The empty log has no horizontal scroll bar style before the run.
        EXPECT_FALSE(GetWindowLongW(log, GWL_STYLE) & WS_HSCROLL) << "a bar over the empty log";
        installer.SetText(IDC_EFOLDER, base.Path() + "Cel");
        installer.Click(IDC_BOK2);
        ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ")) << installer.Text(IDC_MEMOINST);
        EXPECT_NE(installer.Text(IDC_MEMOINST).find("Kopiowanie pliku " + c.file + " .... OK"), std::string::npos);
        // After the run the style is present only for the case with the wide line.
        EXPECT_EQ((GetWindowLongW(log, GWL_STYLE) & WS_HSCROLL) != 0, c.bar);
        SaveScreenshot(installer.Window(), std::string("wizard-log-bar-") + (c.bar ? "shown" : "hidden"));
        installer.Click(IDC_BZAK);
        EXPECT_TRUE(installer.WaitForExit());
    }
}

TEST(InstallerEndToEnd, TheCloseBoxCancelsTheLastCommandAndZakonczCloses) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = UniqueWord("Anulowanie");
    package.Files = {PackageFile("a.txt", 0, "A")};
    package.Commands = "CREATE | <root>made.txt";
    Cleanup cleanup;
    cleanup.keys = {{HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title}};
    StartedCopy installer(base.Path() + "inst cancel.exe", InstallerPackageBytes(package));
    ASSERT_NE(installer.Window(), nullptr);
    // No master root, so files land directly in the chosen folder, which is the scratch folder
    // itself.
    installer.SetText(IDC_EFOLDER, base.Path());
    installer.Click(IDC_BOK2);
    // The close must come during the command's one-second pause. The command's
    // own file shows that the pause has begun.
    ASSERT_TRUE(WaitUntil([&] { return IsFile(base.Path() + "made.txt"); }, 20000));
    // Posted rather than sent: SendMessage would block the test until the question dialog was
    // answered, and only the test can answer it.
    PostMessageA(installer.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Answer(installer, kYes), "Anulować instalację ?");
    ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ"));
    // The run is undone: the file goes, the command is named, the bar runs back.
    const std::string text = installer.Text(IDC_MEMOINST);
    // The completed command still appears with its expanded path.
    EXPECT_NE(text.find("Uruchamiam CREATE | " + base.Path() + "made.txt .... OK"), std::string::npos) << text;
    EXPECT_NE(text.find("Usuwanie pliku " + base.Path() + "a.txt .... OK"), std::string::npos) << text;
    // A command's effects are not undone; the log says so instead.
    EXPECT_NE(text.find("Skutków komendy CREATE | " + base.Path() + "made.txt nie da się cofnąć"), std::string::npos)
        << text;
    EXPECT_EQ(LastLine(text), "____________________________________nic nie zostało zainstalowane.");
    SaveScreenshot(installer.Window(), "wizard-3-progress-cancelled");
    const Bar stopped = ReadBar(installer.Control(IDC_PROGRESSINST));
    // Cancelling returns the bar to its lower limit.
    EXPECT_EQ(stopped.position, stopped.low);
    EXPECT_FALSE(IsFile(base.Path() + "a.txt"));
    // The command's file stays because a command is not undone.
    EXPECT_TRUE(IsFile(base.Path() + "made.txt"));
    EXPECT_FALSE(IsFile(base.Path() + "deinst.exe"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title));
    // After the cancel the window stays open until "Zakończ" is clicked.
    EXPECT_TRUE(IsWindow(installer.Window()));
    installer.Click(IDC_BZAK);
    EXPECT_TRUE(installer.WaitForExit());
}

TEST(InstallerEndToEnd, FoldersThatCannotBeMadeBringTheConfigurationPageBack) {
    const std::string word = UniqueWord("DevudoFolders");
    ScratchDir base;
    const std::string programs = SpecialFolderPath(CSIDL_PROGRAMS);
    TInstallerPackage package;
    package.Title = UniqueWord("Foldery");
    package.MasterRoot = word + "\\Vostrel";
    package.ShortcutName = word;
    package.Files = {PackageFile("a.txt", 1, "A")};
    Cleanup cleanup;
    cleanup.keys = {{HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title}};
    cleanup.files = {programs + word, SpecialFolderPath(CSIDL_DESKTOP) + word + ".lnk"};
    // A file with the master root's first folder name keeps that folder from being made.
    WriteTextFile(base.Path() + word, "in the way of the master root");
    // Likewise a file where the Start-menu folder should be.
    WriteTextFile(programs + word, "in the way of the Start-menu folder");

    StartedCopy installer(base.Path() + "inst folders.exe", InstallerPackageBytes(package));
    ASSERT_NE(installer.Window(), nullptr);
    installer.SetText(IDC_EFOLDER, base.Path());

    // The master root: before the package is opened; "Instaluj" can be used again.
    installer.Click(IDC_BOK2);
    // The message names the folder with its trailing backslash; the page stays and "Instaluj" can
    // be used again.
    EXPECT_EQ(Answer(installer, kOk), "Nie mogę utworzyć folderu " + base.Path() + word + "\\");
    EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF);
    // With the blocker removed the next run gets past the master root and fails later, at the
    // Start menu.
    DeleteFileA((base.Path() + word).c_str());

    // The Start-menu folder: after the files; the run has ended ("Zakończ").
    installer.Click(IDC_BOK2);
    EXPECT_EQ(Answer(installer, kOk), "Nie mogę utworzyć folderu " + programs + word + "\\");
    ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ"));
    // Although the button reads "Zakończ", the wizard is back on the configuration page.
    EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF);
    // What the run made is undone, its folders too.
    EXPECT_FALSE(IsFolder(base.Path() + word));
    // The blocking file in the Start menu is left as it was.
    EXPECT_EQ(ReadTextFile(programs + word), "in the way of the Start-menu folder");

    // Another "Instaluj" reads the package afresh and, without the Start menu, completes.
    installer.Click(IDC_CBFOLDSTART);
    // Unticking the Start-menu box skips the step that failed.
    ASSERT_TRUE(WaitUntil([&] { return !ControlChecked(installer.Control(IDC_CBFOLDSTART)); }, 10000));
    installer.Click(IDC_BOK2);
    // Waits on the log's closing line rather than the button, which changes only after it.
    ASSERT_TRUE(WaitUntil([&] { return LastLine(installer.Text(IDC_MEMOINST)) ==
                                       "____________________________________to wszystko."; }, 20000))
        << installer.Text(IDC_MEMOINST);
    // The button changes after the log's last line.
    EXPECT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ"));
    EXPECT_EQ(installer.FrontPage(), IDC_PANELINST);
    const std::string folder = base.Path() + word + "\\Vostrel\\";
    const Strings record = SplitRecordText(ReadUninstallerFile(folder + "deinst.exe").Record);
    // Made again by this run, after the last one took them away.
    EXPECT_EQ(SectionEntries(record, kSectionProgramFolders), (Strings{base.Path() + word + "\\", folder}));
    // -1 means the record has no Start-folder section at all.
    EXPECT_EQ(FindSectionHeader(record, kSectionStartFolder), -1);
    installer.Click(IDC_BZAK);
    EXPECT_TRUE(installer.WaitForExit());
}

TEST(InstallerEndToEnd, AHostileFileNameIsRefusedBeforeAnythingIsWritten) {
    ScratchDir base;
    MakeFolder(base.Path() + "target");
    TInstallerPackage package;
    package.Title = UniqueWord("Wrogi");
    package.Files = {PackageFile("good.txt", 0, "G"), PackageFile("..\\evil.txt", 0, "EVIL")};
    StartedCopy installer(base.Path() + "inst hostile.exe", InstallerPackageBytes(package));
    ASSERT_NE(installer.Window(), nullptr);
    installer.SetText(IDC_EFOLDER, base.Path() + "target");
    installer.Click(IDC_BOK2);
    const std::string text = Answer(installer, kOk);
    // The refused name is quoted between „ and ” in the message.
    EXPECT_NE(text.find("„..\\evil.txt”"), std::string::npos) << text;
    // The configuration page stays, and not even the first file was written.
    EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF);
    // An empty log shows the run never began writing.
    EXPECT_EQ(installer.Text(IDC_MEMOINST), "");
    EXPECT_FALSE(IsFile(base.Path() + "target\\good.txt"));
    // "..\evil.txt" would have landed in the scratch folder, one level above the target.
    EXPECT_FALSE(IsFile(base.Path() + "evil.txt"));
    EXPECT_FALSE(IsFile(base.Path() + "target\\deinst.exe"));
}

}  // namespace
}  // namespace devudo::test
