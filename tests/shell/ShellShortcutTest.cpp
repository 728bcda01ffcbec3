// Shell links written for real and read back through the shell's own link
// object: target, working folder, and nothing else set.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "shell/Shortcuts.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"
#include "support/LinkFileReader.h"
#include "support/ShellTestSupport.h"

namespace devudo::test {
namespace {

// Each test asserts that COM came up before any link is written. com_ is declared before scratch_,
// so it outlives the scratch folder.
class ShellShortcuts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(com_.Succeeded()); }
    ComInitialization com_;
    ScratchDir scratch_;
};

// "Vostrel 2.0" is treated like a name with an extension, so the link is saved as "Vostrel 2.lnk".
// It is read back both through the shell and from its raw bytes.
TEST_F(ShellShortcuts, DesktopLinkLosesWhatFollowsTheLastDotOfItsName) {
    const std::string desktop = SpecialFolderPath(CSIDL_DESKTOP);
    ASSERT_FALSE(desktop.empty());
    MakeFolder(scratch_ / "Vostrel");
    const std::string target = scratch_ / "Vostrel\\vostrel.exe";
    WriteTextFile(target, "MZ");
    const std::string linkPath = desktop + "Vostrel 2.lnk";
    // A link left by an earlier run would let the test pass without CreateShortcut writing
    // anything.
    DeleteFileA(linkPath.c_str());

    EXPECT_TRUE(CreateShortcut(CSIDL_DESKTOP, target, "Vostrel 2.0"));
    LinkContents link = ReadLink(linkPath);
    const LinkFileFields bytes = ReadLinkFile(linkPath);  // the same, read without the shell
    // The link is deleted before any assertion, so a failing ASSERT cannot leave it on the
    // desktop.
    DeleteFileA(linkPath.c_str());
    EXPECT_FALSE(IsFile(desktop + "Vostrel 2.0.lnk"));
    ASSERT_TRUE(bytes.read) << linkPath;
    EXPECT_EQ(bytes.localPath, target);
    EXPECT_EQ(bytes.workingFolder, scratch_ / "Vostrel");
    ASSERT_TRUE(link.loaded) << linkPath;
    EXPECT_EQ(link.path, target);
    EXPECT_EQ(link.workingFolder, scratch_ / "Vostrel");
    // Nothing else is set on the link.
    EXPECT_EQ(link.arguments, "");
    EXPECT_EQ(link.description, "");
    EXPECT_EQ(link.iconLocation, "");
    EXPECT_EQ(link.hotKey, 0);
}

TEST_F(ShellShortcuts, ExistingLinkIsOverwritten) {
    // The process id keeps this link from clashing with one made by another run.
    const std::string linkPath =
        SpecialFolderPath(CSIDL_DESKTOP) + "devudo-overwrite-" + std::to_string(GetCurrentProcessId()) + ".lnk";
    MakeFolder(scratch_ / "one");
    MakeFolder(scratch_ / "two");
    // The name passed in already ends in ".lnk": "devudo-overwrite-123.lnk" loses that last part
    // and gets ".lnk" again, so it lands on linkPath. Neither target exists, and the links are
    // written anyway.
    const std::string linkName = linkPath.substr(linkPath.rfind('\\') + 1);
    EXPECT_TRUE(CreateShortcut(CSIDL_DESKTOP, scratch_ / "one\\first.exe", linkName));
    EXPECT_TRUE(CreateShortcut(CSIDL_DESKTOP, scratch_ / "two\\second.exe", linkName));
    LinkContents link = ReadLink(linkPath);
    DeleteFileA(linkPath.c_str());
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(link.path, scratch_ / "two\\second.exe");
    EXPECT_EQ(link.workingFolder, scratch_ / "two");
}

// Both spellings of the folder give Menu\app.lnk: the link is named after the target's file name
// without its extension.
TEST_F(ShellShortcuts, FolderLinkIsNamedAfterTheTargetWithOrWithoutTrailingBackslash) {
    MakeFolder(scratch_ / "Menu");
    for (const std::string& folder : {scratch_ / "Menu", scratch_ / "Menu\\"}) {
        // Clearing the link before each round makes the second round prove its own write.
        DeleteFileA((scratch_ / "Menu\\app.lnk").c_str());
        EXPECT_TRUE(CreateFolderShortcut(folder, "C:\\P\\app.exe")) << folder;
        LinkContents link = ReadLink(scratch_ / "Menu\\app.lnk");
        ASSERT_TRUE(link.loaded) << folder;
        EXPECT_EQ(link.path, "C:\\P\\app.exe");
        EXPECT_EQ(link.workingFolder, "C:\\P");
    }
}

TEST_F(ShellShortcuts, LinkIntoAMissingFolderFails) {
    EXPECT_FALSE(CreateFolderShortcut(scratch_ / "missing", "C:\\P\\app.exe"));
    EXPECT_FALSE(IsFolder(scratch_ / "missing"));
}

// 0x00FF is an unknown folder code. The current folder is switched to the scratch folder so that
// any link written relative to it would show up there. It is restored before the expectations so a
// failure leaves the process where it was.
TEST_F(ShellShortcuts, UnresolvedFolderWritesNothingAnywhere) {
    // The link must not land in the current folder when the special folder is unknown.
    char previous[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof(previous), previous);
    ASSERT_TRUE(SetCurrentDirectoryA(scratch_.Path().c_str()));
    bool shortcut = CreateShortcut(0x00FF, "C:\\P\\app.exe", "lost.exe");
    bool folderShortcut = CreateFolderShortcut("", "C:\\P\\lost2.exe");
    SetCurrentDirectoryA(previous);
    EXPECT_FALSE(shortcut);
    EXPECT_FALSE(folderShortcut);
    EXPECT_FALSE(IsFile(scratch_ / "lost.lnk"));
    EXPECT_FALSE(IsFile(scratch_ / "lost2.lnk"));
}

// A drive root gives "C:" without its backslash, a UNC share keeps its leading pair, and a bare
// name gives an empty folder.
TEST(ShellShortcutWorkingFolder, IsTheTextBeforeTheTargetsLastBackslash) {
    const struct {
        const char* target;
        const char* folder;
    } cases[] = {
        {"C:\\P\\app.exe", "C:\\P"},
        {"C:\\Program Files\\Tarvelo\\v 2.0\\app.exe", "C:\\Program Files\\Tarvelo\\v 2.0"},
        {"C:\\app.exe", "C:"},
        {"\\\\serwer\\udział\\app.exe", "\\\\serwer\\udział"},
        {"app.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortcutWorkingFolder(c.target), c.folder) << c.target;
}

}  // namespace
}  // namespace devudo::test
