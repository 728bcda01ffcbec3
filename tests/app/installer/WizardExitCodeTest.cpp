// The exit code of the real program after its window closes, as a script
// that started it reads it: 0 installed, 3 installed with a failed command,
// 1 stopped by a failure, 1602 cancelled by the user; the uninstaller's
// window 1602 until it has removed the product.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "app/ControlIds.h"
#include "common/TextUtils.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

// Its own namespace: the test programs compile a few files to a unit.
namespace devudo::test::wizard_exit_code {
namespace {

// Drives the started program until its window has closed; false when a
// window it waited for did not come.
using Drive = std::function<bool(StartedCopy&, const std::string& folder)>;

// Starts the installation in folder and waits for its end.
bool InstallInto(StartedCopy& wizard, const std::string& folder) {
    wizard.SetText(IDC_EFOLDER, folder);
    wizard.Click(IDC_BOK2);
    return wizard.WaitForText(IDC_BZAK, "Zakończ");
}

bool Finish(StartedCopy& wizard) {
    wizard.Click(IDC_BZAK);
    return true;
}

TEST(WizardExitCode, TheInstallersWindowEndsWithHowItsRunEnded) {
    struct Case {
        const char* what;
        std::string licence;
        std::string commands;
        bool fileBlocked;  // a folder stands where the file goes
        Drive drive;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"cancelled on the licence page", "Licencja", "", false,
         [](StartedCopy& wizard, const std::string&) {
             wizard.Click(IDC_BCANCEL);
             return AnswerMessageForm(wizard, kYes) == "Anulować instalację ?";
         },
         1602},
        {"installed", "", "", false,
         [](StartedCopy& wizard, const std::string& folder) { return InstallInto(wizard, folder) && Finish(wizard); },
         0},
        {"installed, but a command failed", "", "nieznane | <root>brak.xyz", false,
         [](StartedCopy& wizard, const std::string& folder) { return InstallInto(wizard, folder) && Finish(wizard); },
         3},
        {"stopped by a file that cannot be written", "", "", true,
         [](StartedCopy& wizard, const std::string& folder) {
             wizard.SetText(IDC_EFOLDER, folder);
             wizard.Click(IDC_BOK2);
             HWND box = wizard.WaitForDialog("#32770");
             if (box == nullptr) return false;
             PressMessageBoxOk(box);
             return wizard.WaitForText(IDC_BZAK, "Zakończ") && Finish(wizard);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir base;
        TInstallerPackage package;
        package.Title = UniqueWord("KodWyjscia");
        package.Licence = c.licence;
        package.Commands = c.commands;
        package.Files = {PackageFile("a.txt", 0, "A")};
        const std::string folder = base.Path() + "cel";
        if (c.fileBlocked) MakeFolders(folder + "\\a.txt");
        struct Cleanup {
            std::string title;
            ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title); }
        } cleanup{package.Title};
        StartedCopy wizard(base.File("inst kod.exe"), InstallerPackageBytes(package));
        ASSERT_NE(wizard.Window(), nullptr);
        ASSERT_TRUE(c.drive(wizard, folder)) << wizard.Text(IDC_MEMOINST);
        ASSERT_TRUE(wizard.WaitForExit());
        EXPECT_EQ(wizard.ExitCode(), c.exitCode);
    }
}

TEST(WizardExitCode, TheUninstallersWindowIsCancelledUntilItHasRemovedTheProduct) {
    struct Case {
        const char* what;
        Drive drive;
        DWORD exitCode;
        bool removed;
    };
    const Case cases[] = {
        {"closed with Anuluj",
         [](StartedCopy& remover, const std::string&) {
             remover.Click(IDC_BUTTON2);
             return true;
         },
         1602, false},
        {"its question answered no, then closed",
         [](StartedCopy& remover, const std::string&) {
             remover.Click(IDC_BODINST);
             if (AnswerMessageForm(remover, kNo).rfind("Odinstalować program ", 0) != 0) return false;
             PostMessageW(remover.Window(), WM_CLOSE, 0, 0);
             return true;
         },
         1602, false},
        {"removed",
         [](StartedCopy& remover, const std::string&) {
             remover.Click(IDC_BODINST);
             if (AnswerMessageForm(remover, kYes).rfind("Odinstalować program ", 0) != 0) return false;
             if (!remover.WaitForText(IDC_BUTTON2, "Zamknij")) return false;
             remover.Click(IDC_BUTTON2);
             return true;
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir base;
        const std::string file = base.File("plik.txt");
        WriteTextFile(file, "x");
        const TUninstallerPackage package{UniqueWord("KodUsuwania"), "[pliki programu]\r\n" + file + "\r\n"};
        // Named so that it stays: only "deinst.exe" in the installation's folder removes itself.
        StartedCopy remover(base.File("usun.exe"), UninstallerPackageBytes(package));
        ASSERT_NE(remover.Window(), nullptr);
        ASSERT_TRUE(c.drive(remover, base.Path())) << remover.Text(IDC_MEMOODINST);
        ASSERT_TRUE(remover.WaitForExit());
        EXPECT_EQ(remover.ExitCode(), c.exitCode);
        EXPECT_EQ(IsFile(file), !c.removed);
    }
}

}  // namespace
}  // namespace devudo::test::wizard_exit_code
