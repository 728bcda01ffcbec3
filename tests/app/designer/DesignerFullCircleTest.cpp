// The whole road on the real program: a definition made in a started designer
// (dialogs, clicks and keys), built into an installer, installed with that
// installer and removed again by the uninstaller it leaves behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "shell/SpecialFolders.h"
#include "support/DesignerTestSupport.h"
#include "support/InstallTestSupport.h"

namespace devudo::test {
namespace {

// A click posted to a control of the designer process; a dialog it opens is
// answered from this side.
void PostClick(HWND control) { PostMessageA(control, BM_CLICK, 0, 0); }

// Posted, not sent, so the call returns at once and the designer, another process, handles the
// characters in queue order; the cast keeps bytes above 127 from being sign-extended into wParam.
void PostChars(HWND control, const std::string& text) {
    for (char c : text) PostMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 0);
}

// The posted form of PressKey, with the same release flags in the key-up lParam.
void PostKey(HWND control, WORD key) {
    PostMessageA(control, WM_KEYDOWN, key, 0);
    PostMessageA(control, WM_KEYUP, key, 0xC0000000);
}

// LB_GETCOUNT returns a plain number, so it can be read from another process's list.
LRESULT EntryCount(HWND list) { return SendMessageA(list, LB_GETCOUNT, 0, 0); }

TEST(DesignerFullCircle, DefinitionMadeInTheDesignerInstallsAndUninstalls) {
    ScratchDir work;
    const std::string& dir = work.Path();
    std::string word = UniqueWord("Obieg");
    std::string title = "Obieg łączny " + word;
    std::string masterRoot = "Tarvelo\\" + word;
    std::string shortcut = "Skrot " + word;
    std::string registryKey = "Software\\DevudoObieg\\" + word;
    CreateDirectoryA((dir + "zrodla").c_str(), nullptr);
    CreateDirectoryA((dir + "cel").c_str(), nullptr);
    std::string app = dir + "zrodla\\app.exe", readme = dir + "zrodla\\czytaj.txt", licence = dir + "licencja.txt";
    // 70000 bytes, so the installed copy can be compared byte for byte with the source.
    std::string appBytes(70000, 'a');
    StringToFile(appBytes, app);
    StringToFile("Przeczytaj mnie", readme);
    StringToFile("Licencja obiegu\r\nDruga linia", licence);

    // The designer, started on its own.
    std::string designerPath = dir + "devudo.exe";
    // Started with no arguments, the copy opens as the designer rather than as an installer.
    MakeProgramCopy(designerPath, "");
    ChildProcess designer(designerPath, "");
    HWND form = WaitForTopWindow(designer.Id(), "TForm1", 20000);
    ASSERT_NE(form, nullptr) << "the designer did not start";
    DWORD pid = designer.Id();
    auto control = [form](int id) { return FindControl(form, id); };

    // WM_SETTEXT strings are carried across processes by the system, so a sent text reaches the
    // designer intact.
    SendMessageA(control(IDC_ETYTUL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageA(control(IDC_EMASTERROOT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(masterRoot.c_str()));
    SendMessageA(control(IDC_ESH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shortcut.c_str()));
    {
        // The answer only takes dialogs of the designer process, given by pid.
        FileDialogAnswer answer(licence, pid);
        PostClick(control(IDC_SBLIC));
        ASSERT_TRUE(answer.Join().seen);
        // The posted click returns before the designer handles it, so the test polls for the
        // result for up to 10 s.
        ASSERT_TRUE(WaitUntil([&] { return ControlText(control(IDC_ELIC)) == licence; }, 10000));
    }
    HWND list = control(IDC_LBFILES);
    for (const std::string& path : {app, readme}) {
        // Counting before each add confirms that each dialog answer added exactly one entry.
        LRESULT before = EntryCount(list);
        FileDialogAnswer answer(path, pid);
        PostClick(control(IDC_SBADDFILE));
        ASSERT_TRUE(answer.Join().seen);
        ASSERT_TRUE(WaitUntil([&] { return EntryCount(list) == before + 1; }, 10000));
    }
    // The second file goes to the Start menu: a click on its box.
    LRESULT entryHeight = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    // x 8 hits the box; y at one and a half entry heights is the middle of entry 1, e.g. height 16
    // gives y 24, measured from the top of an unscrolled list.
    LPARAM onBox = MAKELPARAM(8, static_cast<int>(entryHeight + entryHeight / 2));
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, onBox);
    PostMessageA(list, WM_LBUTTONUP, 0, onBox);
    // Texts of another process's list box are not copied across; its marks are.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETITEMDATA, 1, 0) == 1; }, 10000));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
    // One registry row, typed into the grid.
    HWND grid = control(IDC_VLEREG);
    HWND cell = control(IDC_VLEREGEDITOR);
    // Posted in order into one queue, so the designer sees Insert, the key, Tab, the value and
    // Enter in that order.
    PostKey(grid, VK_INSERT);
    PostChars(cell, "HKEY_CURRENT_USER\\" + registryKey);
    PostKey(cell, VK_TAB);
    PostChars(cell, "Folder=<root>");
    PostKey(cell, VK_RETURN);

    // Saved as a set, so the row can be seen as the designer holds it.
    {
        // One save answer writes a set of files beside obieg.fs, each with its own extension.
        FileDialogAnswer answer(dir + "obieg.fs", pid);
        PostClick(control(IDC_SBSAVE));
        ASSERT_TRUE(answer.Join().seen);
        // obieg.de existing is taken as the sign that the save has finished before the other files
        // are read.
        ASSERT_TRUE(WaitUntil([&] { return FileExists(dir + "obieg.de"); }, 10000));
        EXPECT_EQ(FileToString(dir + "obieg.rg"), "HKEY_CURRENT_USER\\" + registryKey + "=Folder=<root>\r\n");
        // What lies under the set's folder is stored relative to it.
        const auto stored = [&](const std::string& path) { return path.substr(dir.size()); };
        // Only the first file carries "=" and the shortcut name; the marked file, readme, is the
        // only one in .fsc.
        EXPECT_EQ(FileToString(dir + "obieg.fs"), stored(app) + "=" + shortcut + "\r\n" + stored(readme) + "\r\n");
        EXPECT_EQ(FileToString(dir + "obieg.fsc"), stored(readme) + "\r\n");
        EXPECT_EQ(FileToString(dir + "obieg.lc"), stored(licence));
    }

    std::string installer = dir + "inst obieg.exe";
    {
        FileDialogAnswer answer(installer, pid);
        // Watches the designer process for the notice that the installer was built.
        NoticeWatcher notice(pid);
        PostClick(control(IDC_SBSAVETOPAYLOAD));
        ASSERT_TRUE(answer.Join().seen);
        ASSERT_TRUE(notice.Join().seen) << "\"Wykonano\" was not shown";
    }
    // The designer is closed before the installer runs and must exit with code 0.
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(designer.WaitForExit(10000), 0u);

    // The installer: licence, folder, "Instaluj".
    std::string target = dir + "cel";
    // The files land in target\masterRoot\, with the trailing backslash also seen in the registry
    // value.
    std::string installFolder = target + "\\" + masterRoot + "\\";
    std::string installLog;
    {
        StartedCopy run(installer);
        ASSERT_NE(run.Window(), nullptr) << "the installer did not start";
        EXPECT_EQ(WindowText(run.Window()), "Instalacja programu");
        EXPECT_EQ(run.FrontPage(), IDC_PANELLIC);
        EXPECT_EQ(run.Text(IDC_LTYTUL), title);
        EXPECT_NE(run.Text(IDC_RELIC).find("Licencja obiegu"), std::string::npos);
        SaveScreenshot(run.Window(), "full-circle-installer");
        // The licence checkbox is what enables OK, so the test waits for that before clicking it.
        run.Click(IDC_CBLIC);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(run.Control(IDC_BOK)) != FALSE; }, 10000));
        run.Click(IDC_BOK);
        ASSERT_TRUE(WaitUntil([&] { return run.FrontPage() == IDC_PANELKONF; }, 10000));
        run.SetText(IDC_EFOLDER, target);
        run.Click(IDC_BOK2);
        // Up to 60 s for the finish button; on a timeout the install log is printed.
        ASSERT_TRUE(run.WaitForText(IDC_BZAK, "Zakończ", 60000)) << run.Text(IDC_MEMOINST);
        SaveScreenshot(run.Window(), "full-circle-installed");
        installLog = run.Text(IDC_MEMOINST);
        run.Click(IDC_BZAK);
        EXPECT_TRUE(run.WaitForExit());
    }
    EXPECT_EQ(FileToString(installFolder + "app.exe"), appBytes);
    EXPECT_EQ(FileToString(installFolder + "czytaj.txt"), "Przeczytaj mnie");
    EXPECT_TRUE(FileExists(installFolder + "deinst.exe"));
    // <root> in the registry row has been replaced by the install folder.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, registryKey, "Folder"), installFolder);
    // The uninstall registration is keyed by the title under HKEY_LOCAL_MACHINE.
    std::string registration = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title;
    EXPECT_NE(RegString(HKEY_LOCAL_MACHINE, registration, "UninstallString").value_or("").find(installFolder + "deinst.exe"),
              std::string::npos);
    std::string desktopLink = SpecialFolderPath(CSIDL_DESKTOP) + shortcut + ".lnk";
    std::string menuLink = SpecialFolderPath(CSIDL_PROGRAMS) + masterRoot + "\\czytaj.lnk";
    EXPECT_EQ(ReadLink(desktopLink).path, installFolder + "app.exe")
        << "the first file is the shortcut's target; " << desktopLink << "\n" << installLog;
    EXPECT_EQ(ReadLink(menuLink).path, installFolder + "czytaj.txt") << "the marked file is in the Start menu";
    // Only marked files get a Start menu link, and app.exe was left unmarked.
    EXPECT_FALSE(FileExists(SpecialFolderPath(CSIDL_PROGRAMS) + masterRoot + "\\app.lnk"));

    // The uninstaller it left behind.
    {
        StartedCopy run(installFolder + "deinst.exe");
        ASSERT_NE(run.Window(), nullptr) << "the uninstaller did not start";
        EXPECT_EQ(run.FrontPage(), IDC_PANELDEINST);
        DWORD uninstallerId = 0;
        GetWindowThreadProcessId(run.Window(), &uninstallerId);
        // Answers the confirmation box shown in the uninstaller's process, found from its window.
        MessageFormAnswer yes(100, uninstallerId);
        run.Click(IDC_BODINST);
        const MessageSeen& question = yes.Join();
        ASSERT_TRUE(question.seen);
        EXPECT_EQ(question.text, "Odinstalować program " + title + " ?");
        // Up to 60 s for the close button; on a timeout the uninstall log is printed.
        ASSERT_TRUE(run.WaitForText(IDC_BUTTON2, "Zamknij", 60000)) << run.Text(IDC_MEMOODINST);
        SaveScreenshot(run.Window(), "full-circle-uninstalled");
        run.Click(IDC_BUTTON2);
        EXPECT_TRUE(run.WaitForExit());
    }
    EXPECT_FALSE(FileExists(installFolder + "app.exe"));
    EXPECT_FALSE(FileExists(installFolder + "czytaj.txt"));
    EXPECT_FALSE(FileExists(desktopLink));
    EXPECT_FALSE(FileExists(menuLink));
    // Removing the registry rows removes the whole key, not just its value.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, registryKey));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, registration));
}

}  // namespace
}  // namespace devudo::test
