/*
 * Tests how a definition set stores paths relative to its own folder and reads them back.
 * PathRelativeToSet strips the folder, matched without letter case, from paths that lie beneath
 * it. PathFromSet joins relative stored paths onto a folder and leaves rooted ones as they are.
 * The last test saves a definition with DefinitionRelativeToSet and SaveDefinitionSet, then reads
 * it with LoadDefinitionSet or MergeDefinitionSet using a converter bound to another folder, so
 * the files that lay beside the set follow it.
 */
#include "app/core/designer/SetPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/designer/DefinitionSet.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

// The folder may lack its trailing backslash, and matching ignores case even for Polish letters.
// The path is kept whole if it equals the folder, has a doubled separator right after it, only
// shares a prefix with its name, or if the folder is empty.
TEST(SetPaths, PathsUnderTheSetsFolderAreStoredRelativeToIt) {
    struct Case {
        const char* folder;
        const char* path;
        const char* stored;
    } cases[] = {
        {"Z:\\zestaw\\", "Z:\\zestaw\\files\\vostrel.txt", "files\\vostrel.txt"},
        {"Z:\\zestaw", "Z:\\zestaw\\vostrel.txt", "vostrel.txt"},
        {"Z:\\zestaw\\", "Z:\\zestaw\\files\\plugins\\", "files\\plugins\\"},
        {"Z:\\Zestaw Łódź\\", "z:\\ZESTAW ŁÓDŹ\\Pliki\\a.txt", "Pliki\\a.txt"},
        // Not under the folder: kept whole.
        {"Z:\\zestaw\\", "Z:\\zestaw2\\a.txt", "Z:\\zestaw2\\a.txt"},
        {"Z:\\zestaw\\", "Z:\\inne\\zestaw\\a.txt", "Z:\\inne\\zestaw\\a.txt"},
        {"Z:\\zestaw\\", "Z:\\zestaw\\", "Z:\\zestaw\\"},
        {"Z:\\zestaw\\", "Z:\\zestaw", "Z:\\zestaw"},
        {"Z:\\zestaw\\", "Z:\\zestaw\\\\a.txt", "Z:\\zestaw\\\\a.txt"},
        {"Z:\\zestaw\\", "", ""},
        {"", "Z:\\a.txt", "Z:\\a.txt"},
    };
    // The folder and path are streamed on failure so the broken case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(PathRelativeToSet(c.folder, c.path), c.stored) << c.folder << " + " << c.path;
}

// A stored path is read as relative only if it has no drive letter (even "c:app.exe" counts as
// one), no leading backslash and no UNC prefix. A folder without a trailing backslash gets one,
// and an empty path stays empty.
TEST(SetPaths, RelativePathsAreReadFromTheSetsFolder) {
    struct Case {
        const char* folder;
        const char* stored;
        const char* read;
    } cases[] = {
        {"Y:\\przeniesiony\\", "files\\vostrel.txt", "Y:\\przeniesiony\\files\\vostrel.txt"},
        {"Y:\\przeniesiony", "files\\plugins\\", "Y:\\przeniesiony\\files\\plugins\\"},
        {"Y:\\przeniesiony\\", "C:\\P\\app.exe", "C:\\P\\app.exe"},
        {"Y:\\przeniesiony\\", "c:app.exe", "c:app.exe"},
        {"Y:\\przeniesiony\\", "\\P\\app.exe", "\\P\\app.exe"},
        {"Y:\\przeniesiony\\", "\\\\serwer\\udzial\\a.txt", "\\\\serwer\\udzial\\a.txt"},
        {"Y:\\przeniesiony\\", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PathFromSet(c.folder, c.stored), c.read) << c.folder << " + " << c.stored;
}

// A set saved in one folder and read in another: what lay beside it moves
// with it, marks included; what lay elsewhere stays.
TEST(SetPaths, ASetMovedWithItsFilesNamesThemInItsNewFolder) {
    // The banner, app.exe, plugins and the unmarked opis.txt lie under Z:\zestaw, app.exe with its
    // folder spelled in capitals; the licence and inny.dll lie elsewhere.
    TDefinition designed;
    designed.BannerPath = "Z:\\zestaw\\baner.bmp";
    designed.LicencePath = "C:\\L\\licencja.txt";
    designed.Files = {{"Z:\\ZESTAW\\files\\app.exe", true},
                      {"Z:\\zestaw\\files\\plugins\\", true},
                      {"C:\\P\\inny.dll", true},
                      {"Z:\\zestaw\\opis.txt", false}};
    designed.ShortcutName = "Vostrel";

    test::ScratchDir dir;
    const std::string set = dir / "zestaw.fs";
    // The ".fs" file lists every file with the shortcut name after "=" on app.exe's line, ".fsc"
    // lists only the marked ones, and ".lc" holds the licence path with no line end. Paths outside
    // the folder are written whole, and the part after the folder keeps its spelling.
    SaveDefinitionSet(set, DefinitionRelativeToSet(designed, "Z:\\zestaw\\"));
    EXPECT_EQ(test::ReadAll(dir / "zestaw.fs"),
              "files\\app.exe=Vostrel\r\nfiles\\plugins\\\r\nC:\\P\\inny.dll\r\nopis.txt\r\n");
    EXPECT_EQ(test::ReadAll(dir / "zestaw.fsc"), "files\\app.exe\r\nfiles\\plugins\\\r\nC:\\P\\inny.dll\r\n");
    EXPECT_EQ(test::ReadAll(dir / "zestaw.lc"), "C:\\L\\licencja.txt");

    const auto fromMoved = [](const std::string& stored) { return PathFromSet("Y:\\nowy\\", stored); };
    TDefinition loaded;
    // Loading through the converter for Y:\nowy puts the relative paths there, while the absolute
    // licence path, inny.dll and every mark come back unchanged.
    LoadDefinitionSet(set, loaded, {}, fromMoved);
    EXPECT_EQ(loaded.BannerPath, "Y:\\nowy\\baner.bmp");
    EXPECT_EQ(loaded.LicencePath, "C:\\L\\licencja.txt");
    const std::vector<TFileEntry> moved = {{"Y:\\nowy\\files\\app.exe", true},
                                           {"Y:\\nowy\\files\\plugins\\", true},
                                           {"C:\\P\\inny.dll", true},
                                           {"Y:\\nowy\\opis.txt", false}};
    EXPECT_TRUE(loaded.Files == moved);
    EXPECT_EQ(loaded.ShortcutName, "Vostrel");

    // Merged, the same set's paths come from its folder too, marks with them.
    TDefinition merged;
    merged.Files = {{"C:\\P\\start.exe", false}};
    // Merging appends the set's files, converted the same way, after the entry that was already
    // there.
    MergeDefinitionSet(set, merged, fromMoved);
    std::vector<TFileEntry> expected = {{"C:\\P\\start.exe", false}};
    expected.insert(expected.end(), moved.begin(), moved.end());
    EXPECT_TRUE(merged.Files == expected);
}

}  // namespace
}  // namespace devudo
