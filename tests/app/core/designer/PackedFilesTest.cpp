// Listed folders: every file under one is packed under the folder's own name,
// in the byte order of its path, the same tree always the same bytes.
#include "app/core/designer/PackedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/designer/InstallerAssembly.h"
#include "common/Errors.h"
#include "common/Windows1250.h"
#include "support/ByteBuilder.h"
#include "support/PeBytes.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::MakeFolders;
using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// A program's folder "wtyczki" with files in two levels, an empty folder and
// names whose byte order differs from any listing's order.
struct TreeFixture {
    ScratchDir dir;
    std::string sep = dir.Path().substr(dir.Path().size() - 1);
    // The tree lies below a folder with Polish letters in its name, so paths carry non-ASCII text.
    std::string tree = dir.File("źródło") + sep + "wtyczki";

    TreeFixture() {
        MakeFolders(In("sub"));
        MakeFolders(In("Z"));
        MakeFolders(In("sub" + sep + "pusty"));
        WriteAll(In("b.dll"), "bb");
        WriteAll(In("A.dll"), "a");
        WriteAll(In("żółw.txt"), "skorupa");
        WriteAll(In("sub" + sep + "c.txt"), "ccc");
        WriteAll(In("Z" + sep + "d.txt"), "dddd");
        WriteAll(dir.File("app.exe"), "program");
    }
    // In gives a path inside the tree. Listed gives the tree's path with a trailing separator, the
    // form that lists a folder.
    std::string In(const std::string& relative) const { return tree + sep + relative; }
    std::string Listed() const { return tree + sep; }
};

std::vector<std::string> StoredNames(const std::vector<TPackedFile>& files) {
    std::vector<std::string> names;
    // Adds " *" to each marked name, so one comparison checks names, order and marks together.
    for (const TPackedFile& file : files) names.push_back(file.StoredName + (file.Marked ? " *" : ""));
    return names;
}

TEST(PackedFiles, AListedFolderGivesItsFilesUnderItsNameInByteOrderAndMarksNothing) {
    TreeFixture f;
    std::vector<std::string> skipped;
    // The folder is listed marked, between a marked and an unmarked app.exe. Each of its files
    // comes out unmarked, and a duplicate of app.exe is kept.
    const std::vector<TPackedFile> files =
        PackedFiles({{f.dir.File("app.exe"), true}, {f.Listed(), true}, {f.dir.File("app.exe"), false}},
                    [&](const std::string& path) { skipped.push_back(path); });
    // "Z" (0x5A) before "b", "ż" (0xBF in Windows-1250) last; the empty folder carries nothing.
    EXPECT_EQ(StoredNames(files), (std::vector<std::string>{"app.exe *", "wtyczki\\A.dll", "wtyczki\\Z\\d.txt",
                                                            "wtyczki\\b.dll", "wtyczki\\sub\\c.txt",
                                                            "wtyczki\\żółw.txt", "app.exe"}));
    ASSERT_EQ(files.size(), 7u);
    // SourcePath keeps the real path, with the system's separator, while StoredName uses
    // backslashes.
    EXPECT_EQ(files[2].SourcePath, f.In("Z" + f.sep + "d.txt"));
    EXPECT_EQ(ReadAll(files[5].SourcePath), "skorupa");
    // Nothing in this tree is skipped.
    EXPECT_TRUE(skipped.empty());

    // The folder counts as its five files, so 1 + 5 = 6 files. The bytes are 7 + 1 + 2 + 7 + 3 + 4
    // = 24.
    const TPackedTotals totals = PackedTotals({{f.dir.File("app.exe"), false}, {f.Listed(), false}});
    EXPECT_EQ(totals.Files, 6);
    EXPECT_EQ(totals.Bytes, 7 + 1 + 2 + 7 + 3 + 4);
}

TEST(PackedFiles, AFolderThatIsNotThereOrIsAFileIsRefusedByName) {
    TreeFixture f;
    // A missing folder and a file, each given with a trailing separator.
    for (const std::string& listed : {f.dir.File("brak") + f.sep, f.dir.File("app.exe") + f.sep}) {
        SCOPED_TRACE(listed);
        try {
            PackedFiles({{listed, false}});
            ADD_FAILURE() << "accepted";
        } catch (const EInOutError& error) {
            // The error names the path as it was listed.
            EXPECT_NE(std::string(error.what()).find(listed), std::string::npos) << error.what();
        }
        // Counted as the one entry it is listed as, with no bytes.
        EXPECT_EQ(PackedTotals({{listed, false}}).Files, 1);
        EXPECT_EQ(PackedTotals({{listed, false}}).Bytes, 0);
    }
}

#ifndef _WIN32
TEST(PackedFiles, LinksInsideATreeAreNeverFollowedButNamed) {
    TreeFixture f;
    namespace fs = std::filesystem;
    const std::string outside = f.dir.File("poza.txt");
    WriteAll(outside, "cudze");
    // A link to a file elsewhere, and one to the tree's own top: a loop.
    fs::create_symlink(Utf8FromWindows1250(outside), Utf8FromWindows1250(f.In("sub/poza.txt")));
    fs::create_directory_symlink(Utf8FromWindows1250(f.tree), Utf8FromWindows1250(f.In("sub/petla")));
    std::vector<std::string> skipped;
    const std::vector<TPackedFile> files =
        PackedFiles({{f.Listed(), false}}, [&](const std::string& path) { skipped.push_back(path); });
    // Only the five real files remain. Both links go to the skip callback, in the order of the
    // walk, so they are sorted before comparing.
    EXPECT_EQ(files.size(), 5u);
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{f.In("sub/petla"), f.In("sub/poza.txt")}));
}

TEST(PackedFiles, AFileInATreeWhoseNameHasNoWindows1250FormIsRefusedByItsPath) {
    TreeFixture f;
    // "жук.txt" in UTF-8, as a Linux file system may hold it.
    test::WriteAll(f.In("sub/") + "x", "");
    std::filesystem::rename(Utf8FromWindows1250(f.In("sub/x")),
                            Utf8FromWindows1250(f.In("sub/")) + "\xD0\xB6\xD1\x83\xD0\xBA.txt");
    try {
        PackedFiles({{f.Listed(), false}});
        ADD_FAILURE() << "accepted";
    } catch (const EUnrepresentableText& error) {
        // The name shows with "?" for each character that has no Windows-1250 form.
        EXPECT_NE(std::string(error.what()).find(f.In("sub/???.txt")), std::string::npos) << error.what();
    }
}
#endif

TEST(PackedFiles, AnInstallerCarriesTheTreeUnderItsRelativePathsAndClashesAreRefused) {
    TreeFixture f;
    const std::string program = f.dir.File("devudo.exe");
    const std::string programBytes = test::PeImageBytes(test::PeLayout{});
    WriteAll(program, programBytes);
    TDefinition definition;
    definition.Title = "Wtyczki";
    definition.MasterRoot = "";
    definition.ShortcutName = "";
    definition.Files = {{f.dir.File("app.exe"), true}, {f.Listed(), true}};
    std::vector<std::string> heard;
    TAssemblyOptions options;
    options.Progress = [&](int index, int count, const std::string& name) {
        heard.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + name);
    };
    AssembleInstaller(definition, program, f.dir.File("inst.exe"), options);
    // Six entries: app.exe and the five tree files, the last being the name that sorts last by
    // bytes.
    EXPECT_EQ(heard.front(), "1/6 app.exe");
    EXPECT_EQ(heard.back(), "6/6 wtyczki\\żółw.txt");
    const std::string installer = ReadAll(f.dir.File("inst.exe"));
    test::PackageBytes names;
    // The count 6, then app.exe's name and mark 1, show that tree files are counted one by one.
    names.Int(6).Text("app.exe").Int(1);
    EXPECT_NE(installer.find(names.Str()), std::string::npos);
    for (const char* name : {"wtyczki\\A.dll", "wtyczki\\Z\\d.txt", "wtyczki\\sub\\c.txt"}) {
        test::PackageBytes entry;
        // Each tree file carries mark 0 though its folder was listed marked.
        entry.Text(name).Int(0);
        EXPECT_NE(installer.find(entry.Str()), std::string::npos) << name << " unmarked";
    }

    // A listed file where the tree needs its folder, and a second tree of
    // the same name in other letter case: refused naming both, nothing written.
    WriteAll(f.dir.File("wtyczki"), "plik");
    const std::string other = f.dir.File("inny") + f.sep + "WTYCZKI";
    MakeFolders(other);
    WriteAll(other + f.sep + "a.DLL", "a");
    const struct {
        std::vector<TFileEntry> files;
        std::string first, second;
    } clashes[] = {
        {{{f.dir.File("wtyczki"), false}, {f.Listed(), false}}, f.dir.File("wtyczki"), f.In("A.dll")},
        {{{f.Listed(), false}, {other + f.sep, false}}, f.In("A.dll"), other + f.sep + "a.DLL"},
    };
    for (const auto& clash : clashes) {
        SCOPED_TRACE(clash.second);
        definition.Files = clash.files;
        try {
            AssembleInstaller(definition, program, f.dir.File("zle.exe"));
            ADD_FAILURE() << "built";
        } catch (const EPackageError& error) {
            // The message quotes both source paths between „ and ”.
            EXPECT_NE(std::string(error.what()).find("„" + clash.first + "”"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("„" + clash.second + "”"), std::string::npos) << error.what();
        }
        // ReadAll throws because no output file exists after the refusal.
        EXPECT_THROW(ReadAll(f.dir.File("zle.exe")), std::runtime_error);
    }
}

}  // namespace
}  // namespace devudo
