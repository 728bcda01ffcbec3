// Deleting, emptying and copying on the real file system of the Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <ostream>
#include <vector>

#include "common/Errors.h"
#include "shell/FileOperations.h"
#include "shell/WideText.h"
#include "support/ShellTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

// Each test gets its own scratch folder from the fixture.
class ShellFileOperations : public ::testing::Test {
protected:
    // A small tree: root\a.txt, root\sub\b.txt (read-only), root\sub\deep\c.txt
    // (hidden), root\sub\deep\d.txt (system).
    std::string MakeTree(const std::string& name) {
        const std::string root = scratch_ / name;
        MakeFolder(root);
        MakeFolder(root + "\\sub");
        MakeFolder(root + "\\sub\\deep");
        WriteTextFile(root + "\\a.txt", "a");
        WriteTextFile(root + "\\sub\\b.txt", "b");
        WriteTextFile(root + "\\sub\\deep\\c.txt", "c");
        WriteTextFile(root + "\\sub\\deep\\d.txt", "d");
        // SetFileAttributesA replaces the whole attribute set, so each call gives exactly the
        // flags named. The flags are set only after every file is written.
        SetFileAttributesA((root + "\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA((root + "\\sub\\deep\\c.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA((root + "\\sub\\deep\\d.txt").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
        return root;
    }

    ScratchDir scratch_;
};

// ---- ForceDeleteFile ----

TEST_F(ShellFileOperations, ForceDeleteFileClearsEveryFlagThatStandsInTheWay) {
    // FILE_ATTRIBUTE_NORMAL is the case with no flags; the last entry combines all three.
    const DWORD flags[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN};
    for (DWORD flag : flags) {
        // The flag's value gives each file its own name, for example "f1.txt" for read-only and
        // "f128.txt" for normal.
        const std::string file = scratch_ / ("f" + std::to_string(flag) + ".txt");
        WriteTextFile(file, "x");
        // This is an assertion, so a failed attribute change is not mistaken for a failed delete.
        ASSERT_TRUE(SetFileAttributesA(file.c_str(), flag));
        EXPECT_TRUE(ForceDeleteFile(file)) << flag;
        EXPECT_FALSE(IsFile(file)) << flag;
    }
}

TEST_F(ShellFileOperations, ForceDeleteFileCountsAMissingFileAsDeleted) {
    // A missing file, and a missing folder above it, both count as deleted.
    EXPECT_TRUE(ForceDeleteFile(scratch_ / "never.txt"));
    EXPECT_TRUE(ForceDeleteFile(scratch_ / "missing\\never.txt"));
}

TEST_F(ShellFileOperations, ForceDeleteFileFailsOnALockedFileAndLeavesIt) {
    const std::string file = scratch_ / "locked.txt";
    WriteTextFile(file, "x");
    // The LockedFile keeps the file held, so deleting it fails until the lock leaves scope.
    LockedFile lock(file);
    ASSERT_TRUE(lock.Locked());
    EXPECT_FALSE(ForceDeleteFile(file));
    EXPECT_TRUE(IsFile(file));
}

// ---- DeleteTree ----

TEST_F(ShellFileOperations, DeleteTreeRemovesReadOnlyHiddenAndSystemFilesDeepInside) {
    const std::string root = MakeTree("tree");
    EXPECT_TRUE(DeleteTree(root));
    EXPECT_FALSE(IsFolder(root));
    // Only the named tree goes; its parent must survive.
    EXPECT_TRUE(IsFolder(scratch_.Path()));
}

TEST_F(ShellFileOperations, DeleteTreeStripsTrailingBlanksThenBackslashes) {
    const std::string variants[] = {"\\", "   ", "\\  ", "\\\\ "};
    int n = 0;
    for (const std::string& tail : variants) {
        const std::string root = MakeTree("tree" + std::to_string(++n));
        EXPECT_TRUE(DeleteTree(root + tail)) << "[" << tail << "]";
        EXPECT_FALSE(IsFolder(root)) << "[" << tail << "]";
    }
}

TEST_F(ShellFileOperations, DeleteTreeOfAMissingFolderFails) {
    // Unlike ForceDeleteFile, a missing folder is a failure, with or without a trailing backslash.
    EXPECT_FALSE(DeleteTree(scratch_ / "missing"));
    EXPECT_FALSE(DeleteTree(scratch_ / "missing\\deeper\\"));
}

TEST_F(ShellFileOperations, DeleteTreeStopsAtALockedFileAndKeepsItsFolderAndThoseAbove) {
    const std::string root = MakeTree("tree");
    const std::string locked = root + "\\sub\\deep\\locked.txt";
    WriteTextFile(locked, "x");
    LockedFile lock(locked);
    ASSERT_TRUE(lock.Locked());

    // Deletion stops at the locked file, so that file and every folder on its path remain.
    EXPECT_FALSE(DeleteTree(root));
    EXPECT_TRUE(IsFile(locked));
    EXPECT_TRUE(IsFolder(root + "\\sub\\deep"));
    EXPECT_TRUE(IsFolder(root + "\\sub"));
    EXPECT_TRUE(IsFolder(root));
}

TEST_F(ShellFileOperations, DeleteTreeAndEmptyFolderRefuseAPathThatStripsToNothing) {
    // An empty path would otherwise name the current folder.
    MakeFolder(scratch_ / "current");
    WriteTextFile(scratch_ / "current\\keep.txt", "x");
    char previous[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof(previous), previous);
    // The current folder is moved into a folder holding keep.txt, so a path that stripped to
    // nothing and reached it would delete that file. Every entry below strips to nothing.
    ASSERT_TRUE(SetCurrentDirectoryA((scratch_ / "current").c_str()));
    const std::string paths[] = {"", "   ", "\\", "\\\\  "};
    for (const std::string& path : paths) {
        EXPECT_FALSE(DeleteTree(path)) << "[" << path << "]";
        EXPECT_FALSE(EmptyFolder(path).emptied) << "[" << path << "]";
    }
    // The current folder is restored before the check, so the scratch folder is no longer in use.
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(IsFile(scratch_ / "current\\keep.txt"));
}

TEST_F(ShellFileOperations, DeleteTreeAndEmptyFolderNeverEnterAFolderLink) {
    MakeFolder(scratch_ / "outside");
    WriteTextFile(scratch_ / "outside\\precious.txt", "x");
    MakeFolder(scratch_ / "tree");
    MakeFolder(scratch_ / "temp");
    // A test that cannot make links is skipped rather than failed.
    if (!MakeFolderLink(scratch_ / "tree\\link", scratch_ / "outside") ||
        !MakeFolderLink(scratch_ / "temp\\link", scratch_ / "outside"))
        GTEST_SKIP() << "folder links cannot be made here";

    // Their results are not checked; only the file behind the links must survive.
    DeleteTree(scratch_ / "tree");
    EmptyFolder(scratch_ / "temp");
    EXPECT_TRUE(IsFile(scratch_ / "outside\\precious.txt"));
    // The links are taken down by a helper outside the code under test.
    RemoveFolderLinkOnHost(scratch_ / "tree\\link");
    RemoveFolderLinkOnHost(scratch_ / "temp\\link");
}

TEST_F(ShellFileOperations, DeleteTreeAndEmptyFolderRefuseABareDrive) {
    MakeFolder(scratch_ / "drive");
    WriteTextFile(scratch_ / "drive\\keep.txt", "x");
    ScratchDrive drive(scratch_ / "drive");
    // A letter of 0 means no drive could be mapped. Root() ends in a backslash, as Root() +
    // "keep.txt" shows.
    if (drive.Letter() == 0) GTEST_SKIP() << "no drive letter can be made here";
    ASSERT_TRUE(IsFile(drive.Root() + "keep.txt"));
    // "Q:\" strips to "Q:", which would name the drive's current folder, its root.
    for (const std::string& path : {drive.Root(), drive.Root() + "  ", std::string(1, drive.Letter()) + ":"}) {
        EXPECT_FALSE(DeleteTree(path)) << path;
        EXPECT_FALSE(EmptyFolder(path).emptied) << path;
    }
    EXPECT_TRUE(IsFile(scratch_ / "drive\\keep.txt"));
}

// ---- EmptyFolder ----

TEST_F(ShellFileOperations, EmptyFolderWithTrailingBlanksEmptiesTheFolderAndKeepsIt) {
    const std::string root = MakeTree("T");
    EXPECT_TRUE(EmptyFolder(root + "\\   ").emptied);
    EXPECT_TRUE(IsFolder(root));
    EXPECT_FALSE(IsFile(root + "\\a.txt"));
    EXPECT_FALSE(IsFolder(root + "\\sub"));
}

TEST_F(ShellFileOperations, EmptyFolderOfAMissingFolderIsTrueAndShowsNothing) {
    // The answer stands ready to press OK on any message form. Finish then reports whether one
    // appeared.
    MessageFormAnswer answer(kMessageFormOk);
    const FolderEmptying result = EmptyFolder(scratch_ / "missing\\");
    // A folder that is not there counts as emptied and is not created.
    EXPECT_TRUE(result.emptied);
    EXPECT_EQ(result.undeletableFile, "");
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen);
    EXPECT_FALSE(IsFolder(scratch_ / "missing"));
}

TEST_F(ShellFileOperations, EmptyFolderNamesTheFirstFileItCannotDeleteAndShowsNothing) {
    const std::string root = scratch_ / "T";
    MakeFolder(root);
    WriteTextFile(root + "\\locked.txt", "x");
    LockedFile lock(root + "\\locked.txt");
    ASSERT_TRUE(lock.Locked());

    MessageFormAnswer answer(kMessageFormOk);
    const FolderEmptying result = EmptyFolder(root);
    EXPECT_FALSE(result.emptied);
    // The file is named without its folder.
    EXPECT_EQ(result.undeletableFile, "locked.txt");
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
    EXPECT_TRUE(IsFile(root + "\\locked.txt"));
    EXPECT_TRUE(IsFolder(root));
}

TEST_F(ShellFileOperations, EmptyFolderStopsSilentlyAtASubfolderItCannotRemove) {
    const std::string root = scratch_ / "T";
    MakeFolder(root);
    MakeFolder(root + "\\sub");
    WriteTextFile(root + "\\sub\\locked.txt", "x");
    LockedFile lock(root + "\\sub\\locked.txt");
    ASSERT_TRUE(lock.Locked());

    MessageFormAnswer answer(kMessageFormOk);
    const FolderEmptying result = EmptyFolder(root);
    EXPECT_FALSE(result.emptied);
    // The held file sits in a subfolder, so only the failure is reported and no name is given.
    EXPECT_EQ(result.undeletableFile, "") << "only a file is named";
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
    EXPECT_TRUE(IsFile(root + "\\sub\\locked.txt"));
}

// ---- CopyFileTo ----

struct CopyCase {
    const char* name;
    bool targetExists;
    // These flags apply only when targetExists is set.
    DWORD targetFlags;
    bool overwrite;
    bool result;
    const char* targetAfter;  // content of the target afterwards
};
// ctest lists a case by its name rather than by its bytes.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

// This is a fixture of its own so each parameter row gets a fresh scratch folder.
class ShellCopyFileTo : public ::testing::TestWithParam<CopyCase> {
protected:
    ScratchDir scratch_;
};

TEST_P(ShellCopyFileTo, CopiesOrKeepsTheTarget) {
    const CopyCase& c = GetParam();
    const std::string source = scratch_ / "source.txt", target = scratch_ / "target.txt";
    WriteTextFile(source, "new");
    if (c.targetExists) {
        WriteTextFile(target, "old");
        SetFileAttributesA(target.c_str(), c.targetFlags);
    }
    EXPECT_EQ(CopyFileTo(source, target, c.overwrite), c.result);
    EXPECT_EQ(ReadTextFile(target), c.targetAfter);
    // The source is never changed, whatever the row.
    EXPECT_EQ(ReadTextFile(source), "new");
}

// Without overwrite, an existing target is kept and the call still returns true. With overwrite,
// even a read-only or hidden system target is replaced.
INSTANTIATE_TEST_SUITE_P(
    ShellCopyCases, ShellCopyFileTo,
    ::testing::Values(CopyCase{"NoOverwriteOntoExisting", true, FILE_ATTRIBUTE_NORMAL, false, true, "old"},
                      CopyCase{"NoOverwriteOntoReadOnly", true, FILE_ATTRIBUTE_READONLY, false, true, "old"},
                      CopyCase{"NoOverwriteNoTarget", false, 0, false, true, "new"},
                      CopyCase{"OverwriteNoTarget", false, 0, true, true, "new"},
                      CopyCase{"OverwriteExisting", true, FILE_ATTRIBUTE_NORMAL, true, true, "new"},
                      CopyCase{"OverwriteReadOnly", true, FILE_ATTRIBUTE_READONLY, true, true, "new"},
                      CopyCase{"OverwriteHiddenSystem", true, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true, true,
                               "new"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST_F(ShellFileOperations, CopyFileToAMissingFolderFailsWithoutMessage) {
    WriteTextFile(scratch_ / "source.txt", "new");
    // A missing target folder gives false, not the exception a missing source raises.
    EXPECT_FALSE(CopyFileTo(scratch_ / "source.txt", scratch_ / "missing\\target.txt", true));
}

TEST_F(ShellFileOperations, CopyFileToFailsOnALockedTarget) {
    WriteTextFile(scratch_ / "source.txt", "new");
    WriteTextFile(scratch_ / "target.txt", "old");
    LockedFile lock(scratch_ / "target.txt");
    ASSERT_TRUE(lock.Locked());
    EXPECT_FALSE(CopyFileTo(scratch_ / "source.txt", scratch_ / "target.txt", true));
}

TEST_F(ShellFileOperations, CopyFileToThrowsForAMissingSourceAndShowsNothing) {
    const std::string source = scratch_ / "brak.exe";
    WriteTextFile(scratch_ / "target.txt", "old");
    MessageFormAnswer answer(kMessageFormOk);
    try {
        CopyFileTo(source, scratch_ / "target.txt", true);
        // ADD_FAILURE, unlike FAIL, does not return, so the check that no message appeared still
        // runs.
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), ("Plik nie istnieje: " + source).c_str());
        EXPECT_EQ(error.FileName(), source);
        EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
    }
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
    EXPECT_EQ(ReadTextFile(scratch_ / "target.txt"), "old");
}

TEST_F(ShellFileOperations, CopyFileToWithoutOverwriteDoesNotLookAtTheSourceWhenTheTargetExists) {
    WriteTextFile(scratch_ / "target.txt", "old");
    MessageFormAnswer answer(kMessageFormOk);
    // With overwrite off and an existing target, the call returns true before the missing source
    // is looked at, so nothing is thrown.
    EXPECT_TRUE(CopyFileTo(scratch_ / "brak.exe", scratch_ / "target.txt", false));
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
}

// ---- names in any script ----

// Made and looked at with the wide calls: some of these names have no
// Windows-1250 form, so no narrow call could even name them.
void MakeWideFile(const devudo::WideString& path) {
    // CREATE_NEW fails on an existing name, so each file is made exactly once. ASSERT is allowed
    // here because the function returns void.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

// A missing path gives INVALID_FILE_ATTRIBUTES.
bool WideExists(const devudo::WideString& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(ShellFileOperations, PolishNamesAreCreatedFoundAndRemovedUnderTheirOwnLetters) {
    const std::string root = scratch_ / "Źródła żółwia";
    MakeFolder(root);
    const std::string source = scratch_ / "gęś.txt";
    WriteTextFile(source, "ą");
    EXPECT_TRUE(IsFolderEmpty(root));
    ASSERT_TRUE(CopyFileTo(source, root + "\\Łódź.txt", true));
    EXPECT_FALSE(IsFolderEmpty(root));
    // The wide check shows the file is stored under its own letters. Widen(scratch_.Path())
    // already ends in a backslash.
    EXPECT_TRUE(WideExists(Widen(scratch_.Path()) + L"Źródła żółwia\\Łódź.txt"));
    // A trailing backslash does not make the folder a different one.
    EXPECT_TRUE(IsSameFolder(root, root + "\\"));

    EXPECT_TRUE(ForceDeleteFile(source));
    EXPECT_FALSE(WideExists(Widen(scratch_.Path()) + L"gęś.txt"));
    EXPECT_TRUE(DeleteTree(root));
    EXPECT_FALSE(WideExists(Widen(scratch_.Path()) + L"Źródła żółwia"));
}

TEST_F(ShellFileOperations, DeleteTreeRemovesNamesWithoutAWindows1250Form) {
    const devudo::WideString root = Widen(scratch_ / "T"), inner = root + L"\\Иван";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    MakeWideFile(inner + L"\\файл.txt");
    MakeWideFile(root + L"\\日本.txt");
    SetFileAttributesW((root + L"\\日本.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    // The path is passed narrow, yet the tree holds Cyrillic and Japanese names and a read-only
    // file, and all of it must go.
    EXPECT_TRUE(DeleteTree(scratch_ / "T"));
    EXPECT_FALSE(WideExists(root));
}

TEST_F(ShellFileOperations, EmptyFolderRemovesForeignNamesAndShowsTheOneItCannotDeleteWithQuestionMarks) {
    const devudo::WideString root = Widen(scratch_ / "T"), inner = root + L"\\Иван", heldFile = root + L"\\Ян.txt";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    MakeWideFile(inner + L"\\файл.txt");
    // The first call only has to remove the subfolder with the foreign name.
    EmptyFolder(scratch_ / "T");
    EXPECT_FALSE(WideExists(inner));

    MakeWideFile(heldFile);
    // A share mode of 0 keeps the file held while EmptyFolder runs. It is closed right after, so
    // DeleteTree can clear it.
    HANDLE held = CreateFileW(heldFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const FolderEmptying result = EmptyFolder(scratch_ / "T");
    CloseHandle(held);
    EXPECT_FALSE(result.emptied);
    // Each of the two letters without a Windows-1250 form shows as one "?".
    EXPECT_EQ(result.undeletableFile, "??.txt");
    EXPECT_TRUE(DeleteTree(scratch_ / "T"));
}

}  // namespace
}  // namespace devudo::test
