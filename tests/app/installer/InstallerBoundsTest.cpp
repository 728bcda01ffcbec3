// An installer writes only inside the folder the user chose, on the desktop and
// in the Start menu, never replaces another product's uninstaller, and records
// full paths whatever folder it was given.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Blob.h"
#include "container/Package.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

TInstallerPackage OneFile(const std::string& title, const std::string& masterRoot, const std::string& file) {
    TInstallerPackage package;
    package.Title = title;
    package.MasterRoot = masterRoot;
    package.Files.resize(1);
    package.Files[0].Name = file;
    package.Files[0].Contents = "zawartość " + file;
    return package;
}

std::string SilentInstall(const std::string& installer, const std::string& folder, DWORD& code) {
    return RunCaptured("\"" + installer + "\" /S /D=" + folder, code, 30000);
}

TEST(InstallerBounds, NamesLeadingOutsideAreRefusedBeforeAnyWrite) {
    const std::string word = UniqueWord("DevudoZaGranica");
    struct Case {
        const char* what;
        std::string title, masterRoot, shortcut;
        const char* field;
    };
    const Case cases[] = {
        {"master root", "Granica " + word, "Bars\\..\\..\\..\\" + word, "", "master root"},
        {"shortcut", "Granica " + word, word, "..\\..\\..\\" + word + "-link", "nazwa skrótu"},
        {"title", std::string(330, 'T'), word, "", "tytuł"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir base;
        TInstallerPackage package = OneFile(c.title, c.masterRoot, "app.txt");
        package.ShortcutName = c.shortcut;
        const std::string installer = base.Path() + "inst.exe";
        MakeProgramCopy(installer, InstallerPackageBytes(package));
        const std::string chosen = base.Path() + "a\\b\\c\\d";
        DWORD code = 0;
        const std::string output = SilentInstall(installer, chosen, code);
        EXPECT_EQ(code, 1u) << output;
        EXPECT_NE(output.find(std::string("„") + c.field + "”"), std::string::npos) << output;
        EXPECT_FALSE(IsFolder(base.Path() + "a")) << "something was made under the scratch folder";
        EXPECT_FALSE(IsFile(SpecialFolderPath(CSIDL_DESKTOP) + "..\\..\\..\\" + word + "-link.lnk"));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + "Granica " + word));
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + "Granica " + word);
    }
}

TEST(InstallerBounds, ARelativeFolderIsRecordedAsAFullPath) {
    const std::string word = UniqueWord("DevudoWzgledny");
    const std::string title = "Wzgledny " + word;
    ScratchDir base;
    const std::string installer = base.Path() + "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(OneFile(title, word, "app.txt")));
    struct Cleanup {
        std::string key;
        ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, key); }
    } cleanup{kUninstallListKey + title};

    DWORD code = 0;
    // Started from the scratch folder with a relative /D=.
    std::string output =
        RunCaptured("cmd.exe /c cd /d \"" + base.Path() + "\" && inst.exe /S /D=cel", code, 30000);
    EXPECT_EQ(code, 0u) << output;
    const std::string folder = base.Path() + "cel\\" + word + "\\";
    ASSERT_TRUE(IsFile(folder + "app.txt")) << output;
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kUninstallListKey + title, "UninstallString"),
              "\"" + folder + "deinst.exe\"");
    const std::string record = ReadUninstallerFile(folder + "deinst.exe").Record;
    EXPECT_NE(record.find(folder + "app.txt"), std::string::npos) << record;

    // Removed from another folder: the full paths still find the installation.
    output = RunCaptured("cmd.exe /c cd /d C:\\ && \"" + folder + "deinst.exe\" /S", code, 30000);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_FALSE(IsFile(folder + "app.txt")) << output;
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title));
}

TEST(InstallerBounds, AnotherProductsUninstallerIsNeverReplaced) {
    const std::string word = UniqueWord("DevudoSasiad");
    const std::string first = "Pierwszy " + word, second = "Drugi " + word;
    ScratchDir base;
    struct Cleanup {
        std::string a, b;
        ~Cleanup() {
            DeleteRegTree(HKEY_LOCAL_MACHINE, a);
            DeleteRegTree(HKEY_LOCAL_MACHINE, b);
        }
    } cleanup{kUninstallListKey + first, kUninstallListKey + second};
    const std::string chosen = base.Path() + "Programy";
    const std::string folder = chosen + "\\Wspolny\\";
    MakeProgramCopy(base.Path() + "a.exe", InstallerPackageBytes(OneFile(first, "Wspolny", "a.txt")));
    MakeProgramCopy(base.Path() + "b.exe", InstallerPackageBytes(OneFile(second, "Wspolny", "b.txt")));

    DWORD code = 0;
    std::string output = SilentInstall(base.Path() + "a.exe", chosen, code);
    ASSERT_EQ(code, 0u) << output;
    const std::string firstUninstaller = FileToString(folder + "deinst.exe");

    output = SilentInstall(base.Path() + "b.exe", chosen, code);
    EXPECT_EQ(code, 1u) << output;
    EXPECT_NE(output.find(first), std::string::npos) << output;
    EXPECT_EQ(FileToString(folder + "deinst.exe"), firstUninstaller);
    EXPECT_FALSE(IsFile(folder + "b.txt"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + second));

    // The same product again is a reinstallation.
    output = SilentInstall(base.Path() + "a.exe", chosen, code);
    EXPECT_EQ(code, 0u) << output;
}

// A run that was killed, or cut off by a power loss, leaves its scratch folder
// of unpacked files beside the installation. The next silent install into the
// same place removes it; a running installer's folder stays, and so does
// anything in such a folder that is not an unpacked file.
TEST(InstallerBounds, ScratchFoldersOfDeadRunsAreRemoved) {
    const std::string word = UniqueWord("DevudoResztki");
    ScratchDir base;
    struct Cleanup {
        std::string key;
        ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, key); }
    } cleanup{kUninstallListKey + word};
    // A process that runs all through the install stands for another installer.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    std::string command = "cmd.exe";
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &started));
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    struct Ender {
        HANDLE process;
        ~Ender() { TerminateProcess(process, 0); }
    } ender{process.Get()};

    auto scratch = [&](const std::string& id, const Strings& files) {
        const std::string folder = base.Path() + "~devudo-" + id + ".tmp\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& file : files) WriteAll(folder + file, "rozpakowany " + file);
        return folder;
    };
    // No process has such a number: both runs are gone.
    const std::string dead = scratch("4294967292", {"1.tmp", "2.tmp"});
    const std::string deadWithNotes = scratch("4294967288", {"1.tmp", "notatki.txt"});
    const std::string running = scratch(std::to_string(started.dwProcessId), {"1.tmp"});
    const std::string notOurs = scratch("12ab", {"1.tmp"});

    MakeProgramCopy(base.Path() + "inst.exe", InstallerPackageBytes(OneFile(word, word, "a.txt")));
    DWORD code = 0;
    const std::string output = SilentInstall(base.Path() + "inst.exe", base.Path() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    EXPECT_EQ(ReadAll(base.Path() + "Cel\\" + word + "\\a.txt"), "zawartość a.txt");

    EXPECT_FALSE(IsFolder(dead));
    EXPECT_FALSE(IsFile(deadWithNotes + "1.tmp"));
    EXPECT_TRUE(IsFile(deadWithNotes + "notatki.txt"));
    EXPECT_TRUE(IsFile(running + "1.tmp"));
    EXPECT_TRUE(IsFile(notOurs + "1.tmp"));
    // The install's own scratch folder went too: only those that stay are left.
    Strings expected = {"~devudo-12ab.tmp", "~devudo-4294967288.tmp",
                        "~devudo-" + std::to_string(started.dwProcessId) + ".tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(base.Path(), "~devudo-*"), expected);
}

}  // namespace
}  // namespace devudo::test
