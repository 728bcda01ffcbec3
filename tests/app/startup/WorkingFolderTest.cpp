// Uninstall commands never depend on the folder the uninstaller was started
// from: a path in them that is not full is taken from the installation folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/run/CommandExecution.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

TEST(WorkingFolder, FileCommandsTakeRelativePathsFromTheGivenFolder) {
    ScratchDir base;
    const std::string here = base / "start";
    const std::string folder = base / "produkt";
    CreateDirectoryA(here.c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    InFolder started(here);
    // From the folder's drive, "\..." names the same place.
    const std::string rooted = folder.substr(2) + "\\d.txt";

    struct Case {
        std::string line;
        Strings left;  // what is in the folder afterwards
    } cases[] = {
        {"CREATE | a.txt", {"a.txt"}},
        {"COPY | a.txt | b.txt", {"a.txt", "b.txt"}},
        {"MOVE | b.txt | \"c.txt\"", {"a.txt", "c.txt"}},
        {"DEL | c.txt", {"a.txt"}},
        {"CREATE | " + rooted, {"a.txt", "d.txt"}},
        {"DELETE | " + folder + "\\d.txt", {"a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(ExecuteCommandLine(c.line, folder));
        EXPECT_EQ(EntriesOf(folder + "\\"), c.left);
        EXPECT_EQ(EntriesOf(here + "\\"), Strings{});
    }
}

// The uninstaller started from another folder, where a file of the same name
// as the one its command deletes stands: that one stays.
TEST(WorkingFolder, UninstallCommandsRunInTheInstallationFolder) {
    const std::string word = UniqueWord("DevudoKomendy");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Komendy " + word;
    package.MasterRoot = word;
    package.Files.push_back(PackageFile("app.txt", 0, "aplikacja"));
    package.Commands = "CREATE | <root>dziennik.txt\r\n";
    package.UninstallCommands = "DEL | dziennik.txt\r\n";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    RegistrationRemoval registration(package.Title);
    DWORD code = 0;
    std::string output = RunCaptured("\"" + installer + "\" /S /D=" + base.Path() + "Cel", code, 30000);
    ASSERT_EQ(code, 0u) << output;
    const std::string folder = base.Path() + "Cel\\" + word + "\\";
    ASSERT_TRUE(IsFile(folder + "dziennik.txt"));

    const std::string elsewhere = base / "inny";
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    WriteAll(elsewhere + "\\dziennik.txt", "nie mój");
    {
        InFolder started(elsewhere);
        output = RunCaptured("\"" + folder + "deinst.exe\" /S", code, 30000);
    }
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find("DEL | dziennik.txt ... OK"), std::string::npos) << output;
    EXPECT_FALSE(IsFolder(folder)) << output;
    EXPECT_EQ(ReadAll(elsewhere + "\\dziennik.txt"), "nie mój");
}

}  // namespace
}  // namespace devudo::test
