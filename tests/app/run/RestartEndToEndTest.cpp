// A file a running program holds, met by the built program run silently: the
// reinstall writes the new file beside it, the removal leaves it, both end
// with 3010, and what they asked of the next start of the system happens when
// Wine starts again (wineboot -r in this test's own Wine, which no other test
// shares while this one runs).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// One product installed silently into a scratch folder.
class HeldProduct : public ::testing::Test {
protected:
    HeldProduct() {
        MakeProgramCopy(installer_, Package("A1", "B1"));
        DWORD code = 0;
        const std::string output = Install(code);
        EXPECT_EQ(code, 0u) << output;
    }
    ~HeldProduct() override { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }

    std::string Package(const std::string& a, const std::string& b) const {
        TInstallerPackage package;
        package.Title = title_;
        package.MasterRoot = word_;
        package.Files = {PackageFile("a.txt", 0, a), PackageFile("b.txt", 0, b)};
        return InstallerPackageBytes(package);
    }
    std::string Install(DWORD& code) const {
        return RunCaptured("\"" + installer_ + "\" /S /D=" + base_.Path() + "Cel", code, 30000);
    }
    std::string Uninstall(DWORD& code) const { return RunCaptured("\"" + File("deinst.exe") + "\" /S", code, 30000); }
    std::string Folder() const { return base_.Path() + "Cel\\" + word_ + "\\"; }
    std::string File(const std::string& name) const { return Folder() + name; }
    bool Registered() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }

    // What Wine does when the system starts again.
    static void RestartTheSystem() {
        DWORD code = 0;
        const std::string output = RunCaptured("wineboot.exe -r", code, 60000);
        ASSERT_EQ(code, 0u) << output;
    }

    const std::string word_ = UniqueWord("DevudoWUzyciu");
    const std::string title_ = "W użyciu " + word_;
    ScratchDir base_;
    const std::string installer_ = base_.Path() + "inst.exe";
};

TEST_F(HeldProduct, AReinstallReplacesAHeldFileAtTheNextStart) {
    MakeProgramCopy(installer_, Package("A2", "B2"));
    DWORD code = 0;
    std::string output;
    {
        LockedFile held(File("b.txt"));
        ASSERT_TRUE(held.Locked());
        output = Install(code);
    }
    EXPECT_EQ(code, 3010u) << output;
    EXPECT_NE(output.find("Kopiowanie pliku b.txt .... plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu "
                          "komputera"),
              std::string::npos)
        << output;
    EXPECT_EQ(ReadTextFile(File("a.txt")), "A2");
    EXPECT_EQ(ReadTextFile(File("b.txt")), "B1");
    EXPECT_TRUE(Registered());

    RestartTheSystem();
    EXPECT_EQ(ReadTextFile(File("b.txt")), "B2");
    EXPECT_EQ(EntriesOf(Folder()), (std::vector<std::string>{"a.txt", "b.txt", "deinst.exe"}));
}

TEST_F(HeldProduct, ARemovalDeletesAHeldFileAndItsFolderAtTheNextStart) {
    DWORD code = 0;
    std::string output;
    {
        LockedFile held(File("b.txt"));
        ASSERT_TRUE(held.Locked());
        output = Uninstall(code);
    }
    EXPECT_EQ(code, 3010u) << output;
    EXPECT_NE(output.find("> " + File("b.txt") +
                          " - usuwam plik ... w użyciu: zostanie usunięty po ponownym uruchomieniu komputera"),
              std::string::npos)
        << output;
    EXPECT_FALSE(Registered()) << "every file went or goes at the next start";
    EXPECT_FALSE(IsFile(File("a.txt")));
    EXPECT_TRUE(IsFile(File("b.txt")));

    RestartTheSystem();
    EXPECT_FALSE(IsFile(File("b.txt")));
    EXPECT_FALSE(IsFolder(Folder())) << "the folder made for the product goes after its file";
}

}  // namespace
}  // namespace devudo::test
