// An installer writes only inside the folder the user chose, on the desktop and
// in the Start menu, never replaces another product's uninstaller, and records
// full paths whatever folder it was given.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "common/Blob.h"
#include "container/Package.h"
#include "shell/SpecialFolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {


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

}  // namespace
}  // namespace devudo::test
