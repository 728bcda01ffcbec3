/*
 * Tests the file layer's helpers: whether two paths reach the same file, splitting off a path's
 * folder, and making a scratch file beside a target and moving it over the target. Outside Windows
 * it also covers converting paths between the program's Windows-1250 and the system's UTF-8. Error
 * codes must turn into Polish reasons. Each test works inside a ScratchDir and checks results on
 * the disk through std::filesystem or the test readers, so a wrong path conversion shows in the
 * real listing.
 */
#include "common/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/Stream.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// Takes the last character of the scratch folder's path, so paths built here use the platform's
// own separator.
std::string Separator(const ScratchDir& dir) { return dir.Path().substr(dir.Path().size() - 1); }

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    // Sorting the names makes comparisons independent of directory order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileIdentity, PathsMeetOnlyAtTheSameFile) {
    ScratchDir dir;
    const std::string file = dir.File("plik.exe");
    WriteAll(file, "bajty");
    WriteAll(dir.File("kopia.exe"), "bajty");
    std::filesystem::create_directories(dir.File("sub"));
    std::error_code symlinkFailed;
    // Making a symbolic link may be refused. The error is kept instead of thrown, and the case
    // then gets an empty path.
    std::filesystem::create_symlink(file, dir.File("dowiazanie.exe"), symlinkFailed);
    std::filesystem::create_hard_link(file, dir.File("twarde.exe"));

    struct Case {
        const char* name;
        std::string other;
        bool same;
    } cases[] = {
        {"itself", file, true},
        {"through a folder and back", dir.File("sub") + Separator(dir) + ".." + Separator(dir) + "plik.exe", true},
        {"hard link", dir.File("twarde.exe"), true},
        {"symbolic link", symlinkFailed ? std::string() : dir.File("dowiazanie.exe"), true},
        {"a copy of the same bytes", dir.File("kopia.exe"), false},
        {"a missing file", dir.File("brak.exe"), false},
        {"the folder", dir.Path(), false},
        {"no path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path with same set to true marks the link that could not be made: it is skipped
        // on Windows and is a failure elsewhere.
        if (c.other.empty() && c.same) {
#ifdef _WIN32
            continue;  // making a symbolic link takes a right this system may not give
#else
            FAIL() << "no symbolic link made";
#endif
        }
        EXPECT_EQ(IsSameFile(file, c.other), c.same);
        // Both orders are checked, so the relation must be symmetric.
        EXPECT_EQ(IsSameFile(c.other, file), c.same);
    }
    EXPECT_FALSE(FileIdentityOf(dir.File("brak.exe")).Known);
    // A missing file has no identity, so even two equal paths to it do not count as the same file.
    EXPECT_FALSE(IsSameFile(dir.File("brak.exe"), dir.File("brak.exe"))) << "nothing is no file";
}

TEST(FileIdentity, TheFolderOfAPath) {
    EXPECT_EQ(FolderOfPath("nazwa.exe"), "");
    EXPECT_EQ(FolderOfPath("a/b/nazwa.exe"), "a/b/");
#ifdef _WIN32
    EXPECT_EQ(FolderOfPath("C:\\a\\nazwa.exe"), "C:\\a\\");
    // A drive letter with no separator still counts as the folder part.
    EXPECT_EQ(FolderOfPath("C:nazwa.exe"), "C:");
#else
    EXPECT_EQ(FolderOfPath("/a\\b/c\\nazwa.exe"), "/a\\b/") << "a backslash is a name's character here";
#endif
}

TEST(ScratchFile, MadeBesideItsTargetAndMovedOverIt) {
    ScratchDir dir;
    const std::string target = dir.File("instalka.exe");
    WriteAll(target, "stara");
    const std::string first = CreateScratchFileFor(target);
    const std::string second = CreateScratchFileFor(target);
    // Two calls for the same target give distinct, empty files in the target's folder, while the
    // target keeps its bytes.
    EXPECT_NE(first, second);
    EXPECT_EQ(FolderOfPath(first), dir.Path());
    EXPECT_EQ(ReadAll(first), "");
    EXPECT_EQ(ReadAll(target), "stara");

    WriteAll(first, "nowa");
    // After the move the scratch name is gone and the target holds the new content.
    MoveIntoPlace(first, target);
    EXPECT_EQ(ReadAll(target), "nowa");
    EXPECT_FALSE(FileExists(first));
    MoveIntoPlace(second, dir.File("nowa nazwa.exe"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"instalka.exe", "nowa nazwa.exe"}));
#ifndef _WIN32
    // The replacement keeps the permissions of the file it replaces.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    const std::string third = CreateScratchFileFor(target);
    EXPECT_EQ(std::filesystem::status(third).permissions(), std::filesystem::status(target).permissions());
    RemoveFileQuietly(third);
#endif
}

TEST(ScratchFile, FailuresNameThePlaceAndLeaveTheTarget) {
    ScratchDir dir;
    const std::string missingFolder = dir.File("brak") + Separator(dir);
    try {
        CreateScratchFileFor(missingFolder + "x.exe");
        ADD_FAILURE() << "made";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("brak")), std::string::npos) << e.what();
        // The error carries a reason separate from its message.
        EXPECT_FALSE(e.Reason().empty());
    }
    // A folder cannot be replaced by a file: the move fails and leaves both.
    std::filesystem::create_directories(dir.File("folder"));
    WriteAll(dir.File("plik"), "bajty");
    WriteAll(dir.File("folder") + Separator(dir) + "w srodku", "zostaje");
    try {
        // Moving a file over a folder fails. The error names the folder, and both the file and the
        // folder's contents stay as they were.
        MoveIntoPlace(dir.File("plik"), dir.File("folder"));
        ADD_FAILURE() << "moved";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName(), dir.File("folder"));
        EXPECT_NE(std::string(e.what()).find(dir.File("folder")), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(dir.File("plik")), "bajty");
    EXPECT_EQ(ReadAll(dir.File("folder") + Separator(dir) + "w srodku"), "zostaje");
}

#ifndef _WIN32
// Every call of the file layer takes the program's Windows-1250 path and
// reaches the disk by the path's UTF-8 name; the names are checked here by
// their UTF-8 bytes, spelled out.
TEST(SystemPath, TheFileLayerNamesFilesOnTheDiskInUtf8) {
    ScratchDir dir;
    const std::string folder = dir.File("Zażółć") + "/";
    // The on-disk forms are spelled as fixed bytes, so the check does not depend on the conversion
    // under test.
    const std::string folderOnDisk = dir.File("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") + "/";
    std::filesystem::create_directories(folderOnDisk);
    const std::string file = folder + "żółw.txt";
    const std::string fileOnDisk = folderOnDisk + "\xC5\xBC\xC3\xB3\xC5\x82w.txt";
    {
        FileStream created(file, FileStream::Access::CreateNew);
        created.Write("skorupa", 7);
    }
    EXPECT_EQ(Listing(folderOnDisk), (std::vector<std::string>{"\xC5\xBC\xC3\xB3\xC5\x82w.txt"}));
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(FileSizeAt(file), 7);
    EXPECT_EQ(std::filesystem::file_size(fileOnDisk), 7u);
    // The same-file check also works through the converted path, via .. and the folder's name
    // again.
    EXPECT_TRUE(IsSameFile(file, folder + "../Zażółć/żółw.txt"));
    EXPECT_TRUE(FileIdentityOf(file).Known);

    const std::string scratch = CreateScratchFileFor(file);
    EXPECT_EQ(FolderOfPath(scratch), folder) << "the scratch file's path is the program's, in Windows-1250";
    {
        FileStream replacement(scratch, FileStream::Access::ReadWrite);
        replacement.Write("nowa", 4);
    }
    // The new name differs only in letter case, and the listing must show two separate files.
    MoveIntoPlace(scratch, folder + "ŻÓŁW.txt");
    EXPECT_EQ(Listing(folderOnDisk), (std::vector<std::string>{"\xC5\xBB\xC3\x93\xC5\x81W.txt",
                                                               "\xC5\xBC\xC3\xB3\xC5\x82w.txt"}));
    FileStream read(folder + "ŻÓŁW.txt", FileStream::Access::Read);
    EXPECT_EQ(read.Size(), 4);
    read.Close();
    RemoveFileQuietly(folder + "ŻÓŁW.txt");
    RemoveFileQuietly(file);
    // Removing both files must leave the folder empty.
    EXPECT_TRUE(Listing(folderOnDisk).empty());
}

TEST(SystemPath, ANameFromTheSystemComesInAsWindows1250OrIsRefused) {
    EXPECT_EQ(PathFromSystem("/tmp/\xC5\xBC\xC3\xB3\xC5\x82w.txt"), "/tmp/żółw.txt");
    EXPECT_EQ(SystemPath("/tmp/żółw.txt"), "/tmp/\xC5\xBC\xC3\xB3\xC5\x82w.txt");
    try {
        PathFromSystem("/tmp/\xD0\xB6uk.txt");
        ADD_FAILURE() << "a Cyrillic name accepted";
    } catch (const EUnrepresentableText& refused) {
        // The character with no Windows-1250 byte is replaced by a single ?, and the rest of the
        // text is kept.
        EXPECT_EQ(refused.Text(), "/tmp/?uk.txt");
    }
}
#endif

TEST(SystemErrorReason, TheProgramsOwnWordsForTheCommonFailures) {
    EXPECT_EQ(ErrnoReason(ENOENT), "plik lub folder nie istnieje");
    EXPECT_EQ(ErrnoReason(EACCES), "brak dostępu");
    EXPECT_EQ(ErrnoReason(ENOSPC), "dysk jest pełny");
    // An unknown errno gives a generic text that includes the number.
    EXPECT_EQ(ErrnoReason(99999), "błąd systemu nr 99999");
    struct Case {
        uint32_t code;
        const char* reason;
    } windows[] = {
        {2, "plik nie istnieje"}, {3, "ścieżka nie istnieje"}, {5, "brak dostępu"},
        {32, "plik jest używany przez inny program"}, {112, "dysk jest pełny"}, {39, "dysk jest pełny"}, {87, ""},
    };
    for (const Case& c : windows) EXPECT_EQ(CommonWindowsErrorReason(c.code), c.reason) << c.code;
#ifdef _WIN32
    EXPECT_EQ(SystemErrorReason(2), "plik nie istnieje");
    // A code of no text of its own: the system's message, without its full stop.
    const std::string other = SystemErrorReason(87);
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other.back(), '.');
    EXPECT_NE(other.back(), '\n');
#else
    // Outside Windows the code is an errno and gets the same reason as ErrnoReason gives.
    EXPECT_EQ(SystemErrorReason(ENOENT), ErrnoReason(ENOENT));
#endif
}

TEST(SystemErrorReason, AFileThatCannotBeOpenedIsNamedWithAPolishReason) {
    ScratchDir dir;
    const std::string missing = dir.File("dane.dat");
    try {
        FileStream file(missing, FileStream::Access::Read);
        ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
        const std::string text = e.what();
        // The message must begin with the fixed Polish prefix and the quoted path, and must carry
        // the program's reason and not the C library's English text.
        EXPECT_EQ(text.find("Nie można otworzyć pliku \"" + missing + "\": "), 0u) << text;
        EXPECT_NE(text.find("nie istnieje"), std::string::npos) << text;
        EXPECT_EQ(text.find("No such"), std::string::npos) << text;
        EXPECT_NE(e.Reason().find("nie istnieje"), std::string::npos) << e.Reason();
    }
    try {
        // Creating a file in a missing folder is reported with the same missing-file reason.
        FileStream file(dir.File("brak") + Separator(dir) + "x.exe", FileStream::Access::Create);
        ADD_FAILURE() << "created";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("nie istnieje"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace devudo
