// Faults met by a real installation and its uninstaller, run silently as
// programs: a read-only file at uninstall and at reinstall. (A file held open
// by another process changes at the next start of the system instead.) Each looks at what is on disk and in the
// registry afterwards.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>

#include "common/ProgramTitle.h"
#include "container/Package.h"
#include "shell/SpecialFolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {


// One product installed silently into a scratch folder, removed again at the end.
class InstalledProduct : public ::testing::Test {
protected:
    InstalledProduct() {
        TInstallerPackage package;
        package.Title = title_;
        package.MasterRoot = word_;
        package.Files = {PackageFile("a.txt", 0, "A"), PackageFile("b.txt", 0, "B")};
        MakeProgramCopy(installer_, InstallerPackageBytes(package));
    }
    ~InstalledProduct() override {
        SetFileAttributesA(File("b.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesA(File("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_);
    }

    std::string Install(DWORD& code) const {
        return RunCaptured("\"" + installer_ + "\" /S /D=" + base_.Path() + "Cel", code, 30000);
    }
    std::string Uninstall(DWORD& code) const {
        return RunCaptured("\"" + File("deinst.exe") + "\" /S", code, 30000);
    }
    std::string File(const std::string& name) const { return base_.Path() + "Cel\\" + word_ + "\\" + name; }
    bool Registered() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }

    const std::string word_ = UniqueWord("DevudoUsterka");
    const std::string title_ = "Usterka " + word_;
    ScratchDir base_;
    const std::string installer_ = base_.Path() + "inst.exe";
};

// A file of the product that cannot go (though no program holds it) fails on
// its own line and keeps the product in the list of installed programs; once
// it can go, the uninstaller run again takes it and the registration.
TEST_F(InstalledProduct, AFileThatCannotGoKeepsTheRegistrationUntilItGoes) {
    struct Case {
        const char* what;
        // Makes the fault on the file; what it returns undoes it.
        std::function<std::function<void()>(const std::string&)> hold;
    };
    const Case cases[] = {
        {"read-only",
         [](const std::string& path) -> std::function<void()> {
             EXPECT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
             return [path] { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD code = 0;
        std::string output = Install(code);
        ASSERT_EQ(code, 0u) << output;
        std::function<void()> release = c.hold(File("b.txt"));
        output = Uninstall(code);
        EXPECT_EQ(code, 3u) << output;
        EXPECT_NE(output.find("> " + File("b.txt") + " - usuwam plik ... niepowodzenie"), std::string::npos) << output;
        EXPECT_NE(output.find("pozostawiony: nie wszystkie pliki usunięto"), std::string::npos) << output;
        EXPECT_FALSE(IsFile(File("a.txt")));
        EXPECT_TRUE(IsFile(File("b.txt")));
        EXPECT_TRUE(Registered()) << "the product left the list while its file stayed";
        release();
        output = Uninstall(code);
        EXPECT_EQ(code, 0u) << output;
        EXPECT_FALSE(IsFile(File("b.txt")));
        EXPECT_FALSE(Registered());
    }
}

TEST_F(InstalledProduct, AReadOnlyFileStopsAReinstallNamingIt) {
    DWORD code = 0;
    std::string output = Install(code);
    ASSERT_EQ(code, 0u) << output;
    ASSERT_TRUE(SetFileAttributesA(File("b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    WriteTextFile(File("a.txt"), "changed by the user");
    output = Install(code);
    EXPECT_EQ(code, 1u) << output;
    EXPECT_NE(output.find("Kopiowanie pliku b.txt .... "), std::string::npos) << output;
    EXPECT_NE(output.find("Nie można utworzyć pliku \"" + File("b.txt") + "\": plik jest tylko do odczytu"),
              std::string::npos) << output;
    EXPECT_EQ(ReadTextFile(File("b.txt")), "B");
    // Replaced before the run stopped, and put back as the run was undone.
    EXPECT_EQ(ReadTextFile(File("a.txt")), "changed by the user");
}

// An installer keeps no data folder of its own in the user's application data
// once it has ended (the designer does).
TEST_F(InstalledProduct, TheInstallerLeavesNoDataFolderBehind) {
    const std::string named = base_.Path() + "inst-" + word_ + ".exe";
    ASSERT_TRUE(CopyFileA(installer_.c_str(), named.c_str(), FALSE));
    const std::string dataFolder = SpecialFolderPath(CSIDL_APPDATA) + "Tarvelo\\" + DefaultProgramTitle(named);
    DWORD code = 0;
    const std::string output = RunCaptured("\"" + named + "\" /S /D=" + base_.Path() + "Cel", code, 30000);
    ASSERT_EQ(code, 0u) << output;
    EXPECT_TRUE(IsFile(File("a.txt")));
    EXPECT_FALSE(IsFolder(dataFolder)) << dataFolder;
}

}  // namespace
}  // namespace devudo::test
