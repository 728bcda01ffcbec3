// Packages whose files lie in folders below the installation folder,
// installed and uninstalled silently as programs: the folders made and
// recorded, names Windows would not keep refused before any write, and the
// uninstaller finding its own folder whatever depth its files lie at.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/core/uninstaller/UninstallRecord.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;
using Files = std::vector<TPackageFile>;

// Files at the top, in two levels of folders and in a folder with Polish letters.
Files Tree() {
    return {PackageFile("app.exe", 0, "program"), PackageFile("doc\\czytaj.txt", 0, "czytaj"),
            PackageFile("doc\\pl\\Łódź.txt", 0, "łódź"), PackageFile("Źródła\\dane.bin", 0, std::string("\0\1\2", 3))};
}

// One product, installed into <scratch>\Cel\<word>\ by installers made one
// after the other.
class FolderTree : public ::testing::Test {
protected:
    ~FolderTree() override { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }

    std::string Install(const Files& files, DWORD& code) {
        TInstallerPackage package;
        package.Title = title_;
        package.MasterRoot = word_;
        package.Files = files;
        const std::string installer = base_ / ("inst" + std::to_string(++installers_) + ".exe");
        MakeProgramCopy(installer, InstallerPackageBytes(package));
        return RunCaptured("\"" + installer + "\" /S /D=" + chosen_, code, 30000);
    }
    std::string Uninstall(DWORD& code) const { return RunCaptured("\"" + folder_ + "deinst.exe\" /S", code, 30000); }
    Strings Recorded(const char* section) const {
        return SectionEntries(SplitRecordText(ReadUninstallerFile(folder_ + "deinst.exe").Record), section);
    }
    bool Registered() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }
    void ExpectFiles(const Files& files) const {
        for (const TPackageFile& file : files) EXPECT_EQ(ReadTextFile(folder_ + file.Name), file.Contents) << file.Name;
    }

    const std::string word_ = UniqueWord("DevudoDrzewo");
    const std::string title_ = "Drzewo " + word_;
    ScratchDir base_;
    const std::string chosen_ = base_ / "Cel";
    const std::string folder_ = chosen_ + "\\" + word_ + "\\";
    int installers_ = 0;
};

TEST_F(FolderTree, InstallsEachFileAtItsPathAndItsUninstallerLeavesOnlyWhatTheUserAdded) {
    for (const bool userAddsAFile : {false, true}) {
        SCOPED_TRACE(userAddsAFile ? "a file of the user's in doc\\pl" : "as installed");
        DWORD code = 0;
        std::string output = Install(Tree(), code);
        ASSERT_EQ(code, 0u) << output;
        ExpectFiles(Tree());
        EXPECT_NE(output.find("Kopiowanie pliku doc\\pl\\Łódź.txt .... OK"), std::string::npos) << output;
        EXPECT_EQ(Recorded(kSectionProgramFolders),
                  (Strings{folder_, folder_ + "doc\\", folder_ + "doc\\pl\\", folder_ + "Źródła\\"}));
        if (userAddsAFile) WriteTextFile(folder_ + "doc\\pl\\moje.txt", "moje");

        output = Uninstall(code);
        EXPECT_EQ(code, 0u) << output;
        EXPECT_FALSE(Registered()) << output;
        if (userAddsAFile) {
            // The folder with the user's file stands, and those above it; nothing else.
            EXPECT_EQ(EntriesOf(folder_), Strings{"doc"}) << output;
            EXPECT_EQ(EntriesOf(folder_ + "doc\\"), Strings{"pl"});
            EXPECT_EQ(EntriesOf(folder_ + "doc\\pl\\"), Strings{"moje.txt"});
            RemoveTreeQuietly(folder_);
        }
        EXPECT_EQ(EntriesOf(chosen_ + "\\"), Strings{}) << output;
    }
}

// Packages from another writer: the builders refuse these names.
TEST_F(FolderTree, ANameWindowsWouldTakeOtherwiseIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string what;
        Strings names;          // the last is refused
        std::string mentioned = {};  // by the refusal; "" for the last name in quotes
    };
    std::vector<Case> cases = {
        {"trailing dot", {"a.txt."}},
        {"trailing blank", {"a.txt "}},
        {"a step up", {"sub\\..\\x"}},
        {"leading backslash", {"\\x"}},
        {"drive", {"C:x"}},
        {"slashes", {"sub//x"}},
        // No installation folder leaves room for it: the path limit names it first.
        {"a part too long", {"sub\\" + std::string(256, 'n')}, "\\sub\\" + std::string(256, 'n') + " miałaby"},
        {"letter case alone", {"Doc\\A.txt", "doc\\a.TXT"}},
        {"a file where a folder is needed", {"doc", "doc\\a.txt"}},
    };
    const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                   "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (const std::string device : devices) {
        cases.push_back({device + " as a file", {"doc\\" + device + ".txt"}});
        cases.push_back({device + " as a folder", {device + "\\a.txt"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = {PackageFile("app.exe", 0, "program")};
        for (const std::string& name : c.names) files.push_back(PackageFile(name, 0, "x"));
        DWORD code = 0;
        const std::string output = Install(files, code);
        EXPECT_EQ(code, 1u) << output;
        const std::string mentioned = c.mentioned.empty() ? "„" + c.names.back() + "”" : c.mentioned;
        EXPECT_NE(output.find(mentioned), std::string::npos) << output;
        EXPECT_FALSE(IsFolder(chosen_)) << "the chosen folder was made";
        EXPECT_FALSE(Registered());
        EXPECT_EQ(EntriesOf(base_.Path()), EntriesOf(base_.Path(), "inst*.exe"));
    }
}

// The uninstaller stands above the folder of every file: it takes its own
// folder from the record all the same.
TEST_F(FolderTree, APackageWhoseFilesAllLieInOneFolderUninstallsFromItsOwnFolder) {
    const Files files = {PackageFile("bin\\app.exe", 0, "program"), PackageFile("bin\\pl\\app.pl", 0, "zasoby")};
    DWORD code = 0;
    std::string output = Install(files, code);
    ASSERT_EQ(code, 0u) << output;
    ExpectFiles(files);
    ASSERT_TRUE(IsFile(folder_ + "deinst.exe"));

    output = Uninstall(code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_EQ(output.find("Ten deinstalator należy"), std::string::npos) << output;
    EXPECT_EQ(EntriesOf(chosen_ + "\\"), Strings{}) << output;
    EXPECT_FALSE(Registered());
}

// A reinstall with another tree leaves the user's files and the earlier
// version's; the merged uninstaller takes the files and folders of either.
TEST_F(FolderTree, AReinstallWithAnotherTreeIsUndoneWholeByOneUninstall) {
    const Files first = {PackageFile("app.exe", 0, "1"), PackageFile("doc\\a.txt", 0, "a"),
                         PackageFile("stare\\x\\x.txt", 0, "x"), PackageFile("dane\\k.txt", 0, "k")};
    const Files second = {PackageFile("app.exe", 0, "2"), PackageFile("doc\\b.txt", 0, "b"),
                          PackageFile("nowe\\y.txt", 0, "y")};
    DWORD code = 0;
    std::string output = Install(first, code);
    ASSERT_EQ(code, 0u) << output;
    WriteTextFile(folder_ + "dane\\moje.txt", "moje");
    WriteTextFile(folder_ + "moje.txt", "moje");

    output = Install(second, code);
    ASSERT_EQ(code, 0u) << output;
    ExpectFiles(second);
    ExpectFiles({first[1], first[2], first[3]});
    EXPECT_EQ(ReadTextFile(folder_ + "dane\\moje.txt"), "moje");
    // This run's folders, then those of the earlier one.
    EXPECT_EQ(Recorded(kSectionProgramFolders), (Strings{folder_ + "nowe\\", folder_, folder_ + "doc\\",
                                                         folder_ + "stare\\", folder_ + "stare\\x\\", folder_ + "dane\\"}));

    output = Uninstall(code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_EQ(EntriesOf(folder_), (Strings{"dane", "moje.txt"})) << output;
    EXPECT_EQ(EntriesOf(folder_ + "dane\\"), Strings{"moje.txt"});
    EXPECT_FALSE(Registered());
}

}  // namespace
}  // namespace devudo::test
