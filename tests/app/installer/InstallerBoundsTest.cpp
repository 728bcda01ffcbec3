// An installer writes only inside the folder the user chose, on the desktop and
// in the Start menu, never replaces another product's uninstaller, and records
// full paths whatever folder it was given.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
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
// anything in such a folder that is not an unpacked file. Only a folder that
// carries the run's marker is touched, and a link is never followed.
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

    const std::string marker = "devudo.scratch";
    auto fill = [&](const std::string& folder, const Strings& files) {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& file : files) WriteAll(folder + file, "rozpakowany " + file);
        return folder;
    };
    auto scratch = [&](const std::string& id, const Strings& files) {
        return fill(base.Path() + "~devudo-" + id + ".tmp\\", files);
    };
    // No process has such a number: those runs are gone.
    const std::string dead = scratch("4294967292", {"1.tmp", "2.tmp", marker});
    const std::string deadWithNotes = scratch("4294967288", {"1.tmp", "notatki.txt", marker});
    const std::string unmarked = scratch("4294967284", {"1.tmp"});
    const std::string running = scratch(std::to_string(started.dwProcessId), {"1.tmp", marker});
    const std::string notOurs = scratch("12ab", {"1.tmp", marker});
    // A link named like a dead run's folder, to a folder that looks like one.
    const std::string outside = fill(base.Path() + "gdzie-indziej\\", {"1.tmp", marker});
    const std::string link = base.Path() + "~devudo-4294967280.tmp";
    const bool linked = MakeFolderLink(link, outside);

    MakeProgramCopy(base.Path() + "inst.exe", InstallerPackageBytes(OneFile(word, word, "a.txt")));
    DWORD code = 0;
    const std::string output = SilentInstall(base.Path() + "inst.exe", base.Path() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    EXPECT_EQ(ReadAll(base.Path() + "Cel\\" + word + "\\a.txt"), "zawartość a.txt");

    EXPECT_FALSE(IsFolder(dead));
    EXPECT_FALSE(IsFile(deadWithNotes + "1.tmp"));
    EXPECT_TRUE(IsFile(deadWithNotes + "notatki.txt"));
    EXPECT_TRUE(IsFile(unmarked + "1.tmp"));
    EXPECT_TRUE(IsFile(running + "1.tmp"));
    EXPECT_TRUE(IsFile(notOurs + "1.tmp"));
    EXPECT_EQ(EntriesOf(outside), (Strings{"1.tmp", marker}));
    if (linked) RemoveFolderLinkOnHost(link);
    // The install's own scratch folder went too: only those that stay are left.
    Strings expected = {"~devudo-12ab.tmp", "~devudo-4294967284.tmp", "~devudo-4294967288.tmp",
                        "~devudo-" + std::to_string(started.dwProcessId) + ".tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(base.Path(), "~devudo-*"), expected);
    if (!linked) GTEST_SKIP() << "folder links cannot be made here: the link was not tried";
}

// Whatever stands in the installation folder as deinst.exe and is no
// uninstaller of this product (another program, an installer, a damaged
// uninstaller, an empty file) is someone else's: the install stops before it
// writes anything, naming the file.
TEST(InstallerBounds, AFolderWhoseUninstallerIsNotThisProductsIsRefusedBeforeWriting) {
    const std::string word = UniqueWord("DevudoObcy");
    const TInstallerPackage package = OneFile(word, word, "a.txt");
    std::string damaged = UninstallerPackageBytes(TUninstallerPackage{word, "[foldery programu]\r\n"});
    damaged.replace(4, 4, "\xff\xff\xff\x7f");  // the title's length, far past the end
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"another program", [](const std::string& path) { MakeProgramCopy(path, ""); }},
        {"an installer", [&](const std::string& path) { MakeProgramCopy(path, InstallerPackageBytes(package)); }},
        {"a damaged uninstaller", [&](const std::string& path) { WriteProgramWithPackage(path, "MZ", damaged); }},
        {"an empty file", [](const std::string& path) { WriteAll(path, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir base;
        struct Cleanup {
            std::string key;
            ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, key); }
        } cleanup{kUninstallListKey + word};
        const std::string folder = base.Path() + "Cel\\" + word + "\\";
        MakeFolder(base.Path() + "Cel");
        MakeFolder(folder);
        c.make(folder + "deinst.exe");
        const std::string before = ReadAll(folder + "deinst.exe");
        MakeProgramCopy(base.Path() + "inst.exe", InstallerPackageBytes(package));

        DWORD code = 0;
        const std::string output = SilentInstall(base.Path() + "inst.exe", base.Path() + "Cel", code);
        EXPECT_EQ(code, 1u) << output;
        EXPECT_NE(output.find(folder + "deinst.exe"), std::string::npos) << output;
        EXPECT_TRUE(ReadAll(folder + "deinst.exe") == before) << "the file was replaced";
        EXPECT_EQ(EntriesOf(folder), Strings{"deinst.exe"});
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + word));
    }
}

// Another process holds the product's uninstaller open without leave to
// write it, yet with leave to delete it: the reinstall cannot write it now,
// leaves the new one beside it for the next start of the system (exit code
// 3010), and the uninstaller it could not open stays as it was.
TEST(InstallerBounds, AFileTheInstallCannotOpenIsNeverDeleted) {
    const std::string word = UniqueWord("DevudoTrzymany");
    ScratchDir base;
    struct Cleanup {
        std::string key;
        ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, key); }
    } cleanup{kUninstallListKey + word};
    MakeProgramCopy(base.Path() + "inst.exe", InstallerPackageBytes(OneFile(word, word, "a.txt")));
    DWORD code = 0;
    std::string output = SilentInstall(base.Path() + "inst.exe", base.Path() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string uninstaller = base.Path() + "Cel\\" + word + "\\deinst.exe";
    const std::string before = ReadAll(uninstaller);
    {
        UniqueHandle held(CreateFileA(uninstaller.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        output = SilentInstall(base.Path() + "inst.exe", base.Path() + "Cel", code);
        EXPECT_EQ(code, 3010u) << output;
        EXPECT_NE(output.find("Tworzę deinstalator .... plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu"),
                  std::string::npos) << output;
    }
    ASSERT_TRUE(IsFile(uninstaller));
    EXPECT_TRUE(ReadAll(uninstaller) == before) << "the file was written";
    EXPECT_TRUE(IsFile(uninstaller + ".~dvunew"));
}

}  // namespace
}  // namespace devudo::test
