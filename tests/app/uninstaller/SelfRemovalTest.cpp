// The uninstaller taking its own file away: moved into a folder made new for
// it, on its own volume when the temporary folder lies on another, and run as
// a program over a real installation. An uninstaller started from another
// folder than its installation's acts on nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/uninstaller/ProgramRemoval.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

// The temporary folder of this process (and of the programs it starts) is
// folder while the object lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::string& folder) {
        char buffer[32768] = {};
        const DWORD length = GetEnvironmentVariableA("TMP", buffer, sizeof buffer);
        had_ = length > 0 && length < sizeof buffer;
        if (had_) previous_ = buffer;
        SetEnvironmentVariableA("TMP", folder.c_str());
    }
    ~TemporaryFolderAt() { SetEnvironmentVariableA("TMP", had_ ? previous_.c_str() : nullptr); }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::string previous_;
    bool had_ = false;
};

// A volume of its own (a memory file system of the host, under Wine a drive
// letter): renaming a file from it onto the temporary folder's volume fails.
class SecondVolume {
public:
    SecondVolume() : folder_("Z:\\dev\\shm\\" + UniqueWord("devudo-wolumin")), drive_(Made() ? folder_ : std::string()) {}
    ~SecondVolume() { RemoveTreeQuietly(folder_); }
    SecondVolume(const SecondVolume&) = delete;
    SecondVolume& operator=(const SecondVolume&) = delete;
    bool Ready() const { return drive_.Letter() != 0; }
    std::string Root() const { return drive_.Root(); }

private:
    bool Made() const { return CreateDirectoryA(folder_.c_str(), nullptr) != 0; }
    std::string folder_;
    ScratchDrive drive_;
};

// A running program: an uninstaller showing its page (which, unlike the
// designer, leaves no data folder behind).
std::string ShownUninstallerBytes() {
    return UninstallerPackageBytes(TUninstallerPackage{"Usuwany", "[foldery programu]\r\n"});
}

Strings Added(const Strings& before, const Strings& after) {
    Strings added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

// A running program's file goes into a folder that did not exist before,
// under a name nobody could foresee, and nowhere else: each time another one.
TEST(ProgramRemoval, ARunningProgramGoesIntoANewFolderOfItsOwn) {
    ScratchDir base, temporary;
    const TemporaryFolderAt redirected(temporary.Path());
    Strings folders;
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const std::string path = base / (std::string(name) + "\\deinst.exe");
        MakeFolder(base / name);
        StartedCopy running(path, ShownUninstallerBytes());
        ASSERT_NE(running.Window(), nullptr);
        ASSERT_FALSE(DeleteFileA(path.c_str())) << "a running program's file can be deleted here";
        const Strings before = EntriesOf(temporary.Path());
        EXPECT_TRUE(RemoveProgramFile(path));
        EXPECT_FALSE(IsFile(path));
        const Strings added = Added(before, EntriesOf(temporary.Path()));
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(IsFolder(temporary / added[0])) << added[0];
        EXPECT_EQ(EntriesOf(temporary / added[0] + "\\").size(), 1u);
        EXPECT_GE(added[0].size(), 12u) << "a name too short to be unforeseeable";
        folders.push_back(added[0]);
    }
    EXPECT_NE(folders[0], folders[1]);
}

// The same on a volume other than the temporary folder's: the file goes into
// a new folder at the root of its own volume.
TEST(ProgramRemoval, ARunningProgramOnAnotherVolumeGoesIntoANewFolderThere) {
    SecondVolume volume;
    if (!volume.Ready()) GTEST_SKIP() << "no second volume can be made here";
    ScratchDir temporary;
    const TemporaryFolderAt redirected(temporary.Path());
    const std::string path = volume.Root() + "Cel\\deinst.exe";
    MakeFolder(volume.Root() + "Cel");
    StartedCopy running(path, ShownUninstallerBytes());
    ASSERT_NE(running.Window(), nullptr);
    EXPECT_TRUE(RemoveProgramFile(path));
    EXPECT_FALSE(IsFile(path));
    EXPECT_EQ(EntriesOf(temporary.Path()), Strings{});
    const Strings added = Added({"Cel"}, EntriesOf(volume.Root()));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(EntriesOf(volume.Root() + added[0] + "\\").size(), 1u);
}

// One product installed silently, and its uninstaller run as a program.
class SilentProduct : public ::testing::Test {
protected:
    SilentProduct() { MakeInstaller({PackageFile("a.txt", 0, "A")}); }
    ~SilentProduct() override { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }

    std::string Install(const std::string& chosen, DWORD& code) const {
        return RunCaptured("\"" + installer_ + "\" /S /D=" + chosen, code, 30000);
    }
    static std::string Uninstall(const std::string& uninstaller, DWORD& code) {
        return RunCaptured("\"" + uninstaller + "\" /S", code, 30000);
    }
    bool Registered() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }
    void MakeInstaller(const std::vector<TPackageFile>& files) const {
        TInstallerPackage package;
        package.Title = title_;
        package.MasterRoot = word_;
        package.Files = files;
        MakeProgramCopy(installer_, InstallerPackageBytes(package));
    }

    const std::string word_ = UniqueWord("DevudoSamo");
    const std::string title_ = "Samo " + word_;
    ScratchDir base_;
    const std::string installer_ = base_.Path() + "inst.exe";
};

// Installed on another volume than the temporary folder's, the uninstaller
// still takes itself and its folder away, and the folder it went through
// goes once it has ended.
TEST_F(SilentProduct, OnAnotherVolumeTheUninstallerGoesWithItsFolder) {
    SecondVolume volume;
    if (!volume.Ready()) GTEST_SKIP() << "no second volume can be made here";
    DWORD code = 0;
    std::string output = Install(volume.Root() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string folder = volume.Root() + "Cel\\" + word_ + "\\";
    ASSERT_TRUE(IsFile(folder + "deinst.exe"));

    output = Uninstall(folder + "deinst.exe", code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find(folder + "deinst.exe - usuwam plik ... OK"), std::string::npos) << output;
    EXPECT_FALSE(IsFolder(folder));
    EXPECT_FALSE(Registered());
    EXPECT_TRUE(WaitUntil([&] { return EntriesOf(volume.Root()) == Strings{"Cel"}; }, 20000))
        << "left on the volume: " << testing::PrintToString(EntriesOf(volume.Root()));
}

// A product of no files but its uninstaller: the uninstaller goes with the
// folder the installation made, and a second run has nothing to find.
TEST_F(SilentProduct, AProductWithoutFilesLeavesNothingBehind) {
    MakeInstaller({});
    DWORD code = 0;
    std::string output = Install(base_.Path() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string folder = base_.Path() + "Cel\\" + word_ + "\\";
    ASSERT_TRUE(IsFile(folder + "deinst.exe"));

    output = Uninstall(folder + "deinst.exe", code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_FALSE(IsFile(folder + "deinst.exe")) << output;
    EXPECT_FALSE(IsFolder(folder)) << output;
    EXPECT_FALSE(Registered());
}

// The user renamed the installation folder and made a new one of the old name
// with a file of their own at a recorded path: the uninstaller in the renamed
// folder stops before anything, naming the folder it belongs to.
TEST_F(SilentProduct, AnUninstallerStartedFromAnotherFolderActsOnNothing) {
    DWORD code = 0;
    std::string output = Install(base_.Path() + "Cel", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string folder = base_.Path() + "Cel\\" + word_;
    ASSERT_TRUE(MoveFileA(folder.c_str(), (folder + "-stary").c_str()));
    MakeFolder(folder);
    WriteTextFile(folder + "\\a.txt", "the user's own");

    output = Uninstall(folder + "-stary\\deinst.exe", code);
    EXPECT_EQ(code, 1u) << output;
    EXPECT_NE(output.find(folder + "\\"), std::string::npos) << output;
    EXPECT_EQ(ReadTextFile(folder + "\\a.txt"), "the user's own");
    EXPECT_TRUE(IsFile(folder + "-stary\\deinst.exe"));
    EXPECT_TRUE(IsFile(folder + "-stary\\a.txt"));
    EXPECT_TRUE(Registered());
}

}  // namespace
}  // namespace devudo::test
