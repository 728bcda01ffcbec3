/*
 * Tests saving, loading and merging of a definition set: seven member files that share one base
 * name and differ only by extension, each holding part of a TDefinition. SaveDefinitionSet writes
 * the members in the order of kDefinitionMemberExts and stops at the first one it cannot write.
 * LoadDefinitionSet reads them back and clears fields whose member is missing, except master root.
 * MergeDefinitionSet appends only files, marks, registry rows and commands. List members split
 * lines on any break and stop at a NUL, while command texts are kept exact.
 */
#include "app/core/designer/DefinitionSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using namespace std::string_literals;
using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// "path|1" per entry: readable in failure output, compares paths and marks.
std::vector<std::string> Describe(const std::vector<TFileEntry>& files) {
    std::vector<std::string> out;
    for (const TFileEntry& f : files) out.push_back(f.Path + (f.Marked ? "|1" : "|0"));
    return out;
}

// Reduces rows to their raw text so the vectors compare and print readably in failures.
std::vector<std::string> Lines(const std::vector<TRegistryRow>& rows) {
    std::vector<std::string> out;
    for (const TRegistryRow& r : rows) out.push_back(r.Line);
    return out;
}

// A small definition with every field set; the title and a file carry Polish letters.
TDefinition SampleDefinition() {
    TDefinition d;
    d.Title = "Zażółć";
    d.BannerPath = "C:\\B\\baner.bmp";
    d.LicencePath = "C:\\L\\licencja.rtf";
    d.Files = {{"C:\\P\\app.exe", true}, {"C:\\P\\łącze.dll", false}, {"C:\\P\\opis.txt", true}};
    d.MasterRoot = "Firma\\Program";
    d.ShortcutName = "Skrót";
    // The second row starts with a letter before the hive name; rows are stored as raw lines, so
    // that prefix must come back unchanged.
    d.RegistryRows = {{"HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>"}, {"IHKEY_CURRENT_USER\\Software\\Firma=N=5"}};
    d.Commands = "open|<root>app.exe|\"/s\"\r\ndel|<root>tmp.txt";  // no final break
    // Unlike Commands, this text ends with a break, so both endings get a round trip.
    d.UninstallCommands = "del|<root>log.txt\r\n";
    return d;
}

// Writes raw member files: extension -> bytes.
void WriteMembers(const ScratchDir& dir, const std::string& base,
                  const std::vector<std::pair<std::string, std::string>>& members) {
    // Writes members as raw bytes, bypassing SaveDefinitionSet, so the loader can be fed content
    // that a save would never produce.
    for (const auto& m : members) WriteAll(dir.File(base + m.first), m.second);
}

TEST(DefinitionSetPaths, MemberPathReplacesTheLastDotOfTheFileName) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"C:\\D\\inst Tarvelo Vostrel.fs", ".bt", "C:\\D\\inst Tarvelo Vostrel.bt"},
        {"C:\\D\\inst Tarvelo Vostrel.fs", ".fsc", "C:\\D\\inst Tarvelo Vostrel.fsc"},
        {"C:\\D\\wersja 1.5", ".bt", "C:\\D\\wersja 1.bt"},
        {"C:\\D\\x.y.LC", ".de", "C:\\D\\x.y.de"},
        {"C:\\D.v2\\nowy", ".rg", "C:\\D.v2\\nowy.rg"},
    };
    // Only the last dot of the file name counts. "wersja 1.5" loses ".5", a dot in a folder name
    // such as D.v2 is ignored, and a name with no dot simply gets the extension appended.
    for (const Case& c : cases) {
        EXPECT_EQ(DefinitionMemberPath(c.path, c.ext), c.expected) << c.path << " " << c.ext;
    }
    // This is also the order in which a save writes, which
    // ReplacesMembersAndStopsAtTheFirstFailure relies on.
    std::vector<std::string> order(std::begin(kDefinitionMemberExts), std::end(kDefinitionMemberExts));
    EXPECT_EQ(order, (std::vector<std::string>{".bt", ".lc", ".fs", ".fsc", ".rg", ".km", ".de"}));
}

TEST(DefinitionSetSave, WritesExactMemberBytes) {
    ScratchDir dir;
    // The set is named by its .fs path; every other member path derives from it through
    // DefinitionMemberPath.
    SaveDefinitionSet(dir.File("inst Zażółć.fs"), SampleDefinition());

    struct Case {
        const char* ext;
        std::string bytes;
    } cases[] = {
        {".bt", "tytul=Zażółć\r\nbaner=C:\\B\\baner.bmp\r\nmasterroot=Firma\\Program\r\n"},
        {".lc", "C:\\L\\licencja.rtf"},
        {".fs", "C:\\P\\app.exe=Skrót\r\nC:\\P\\łącze.dll\r\nC:\\P\\opis.txt\r\n"},
        {".fsc", "C:\\P\\app.exe\r\nC:\\P\\opis.txt\r\n"},
        {".rg", "HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>\r\nIHKEY_CURRENT_USER\\Software\\Firma=N=5\r\n"},
        {".km", "open|<root>app.exe|\"/s\"\r\ndel|<root>tmp.txt"},
        {".de", "del|<root>log.txt\r\n"},
    };
    // .bt holds three name=value lines in fixed order. .lc holds the bare licence path with no
    // break. .fs lists every path with the shortcut name after the first one, and .fsc lists only
    // marked paths. .km and .de are stored byte for byte, so a missing final break stays missing.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(dir.File("inst Zażółć"s + c.ext)), c.bytes) << c.ext;
    }
    // The Polish letters are single Windows-1250 bytes.
    EXPECT_EQ(ReadAll(dir.File("inst Zażółć.bt")).substr(0, 12), "tytul=Za\xBF\xF3\xB3\xE6");
    // Exactly seven files: nothing besides the members is written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
              7);
}

TEST(DefinitionSetSave, EmptyFieldsAndTheShortcutNameRule) {
    // The shortcut name follows the first .fs path as "=name" only when files exist and the name
    // is non-empty. Empty .bt fields still write their key, and an empty registry row keeps its
    // own line.
    struct Case {
        const char* name;
        std::function<void(TDefinition&)> edit;
        const char* ext;
        std::string bytes;
    } cases[] = {
        {"no files: name not stored", [](TDefinition& d) { d.Files.clear(); }, ".fs", ""},
        {"no files: no marks", [](TDefinition& d) { d.Files.clear(); }, ".fsc", ""},
        {"empty name: bare first path",
         [](TDefinition& d) { d.ShortcutName.clear(); }, ".fs",
         "C:\\P\\app.exe\r\nC:\\P\\łącze.dll\r\nC:\\P\\opis.txt\r\n"},
        {"nothing marked", [](TDefinition& d) { for (auto& f : d.Files) f.Marked = false; }, ".fsc", ""},
        {"no licence", [](TDefinition& d) { d.LicencePath.clear(); }, ".lc", ""},
        {"no rows", [](TDefinition& d) { d.RegistryRows.clear(); }, ".rg", ""},
        {"empty row kept", [](TDefinition& d) { d.RegistryRows = {{""}, {"k=v"}}; }, ".rg", "\r\nk=v\r\n"},
        {"empty texts",
         [](TDefinition& d) { d.Title.clear(); d.BannerPath.clear(); d.MasterRoot.clear(); }, ".bt",
         "tytul=\r\nbaner=\r\nmasterroot=\r\n"},
        {"no commands", [](TDefinition& d) { d.Commands.clear(); }, ".km", ""},
    };
    // Each case starts from the full sample in its own folder, so only the edited field differs
    // from WritesExactMemberBytes.
    for (const Case& c : cases) {
        ScratchDir dir;
        TDefinition d = SampleDefinition();
        c.edit(d);
        SaveDefinitionSet(dir.File("set.fs"), d);
        EXPECT_EQ(ReadAll(dir.File("set"s + c.ext)), c.bytes) << c.name;
    }
}

TEST(DefinitionSetSave, ReplacesMembersAndStopsAtTheFirstFailure) {
    ScratchDir dir;
    WriteAll(dir.File("set.bt"), std::string(500, 'x'));
    WriteAll(dir.File("set.km"), "old commands");
    // A folder under the .fsc member's name makes the fourth write in member order fail.
    std::filesystem::create_directory(dir.File("set.fsc"));  // cannot be written as a file

    EXPECT_THROW(SaveDefinitionSet(dir.File("set.fs"), SampleDefinition()), EInOutError);

    // Members before .fsc already hold new content, .rg and .de were never created and the old .km
    // survives: nothing is rolled back after the failure.
    EXPECT_EQ(ReadAll(dir.File("set.bt")), "tytul=Zażółć\r\nbaner=C:\\B\\baner.bmp\r\nmasterroot=Firma\\Program\r\n");
    EXPECT_EQ(ReadAll(dir.File("set.lc")), "C:\\L\\licencja.rtf");
    EXPECT_TRUE(std::filesystem::exists(dir.File("set.fs")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("set.rg")));
    EXPECT_EQ(ReadAll(dir.File("set.km")), "old commands");
    EXPECT_FALSE(std::filesystem::exists(dir.File("set.de")));
}

TEST(DefinitionSetLoad, SaveThenLoadRestoresEveryField) {
    ScratchDir dir;
    TDefinition saved = SampleDefinition();
    // The banner must name an existing file for the loader callback to run and for
    // BannerFileExists to be set.
    saved.BannerPath = dir.File("baner.bmp");
    WriteAll(saved.BannerPath, "BM");
    saved.RegistryRows.push_back({""});  // an empty last row survives the list rule
    saved.RegistryRows.push_back({"bez znaku"});
    // A set path with no .fs extension still works, because "wersja 1.5" yields members named
    // "wersja 1" plus each extension.
    SaveDefinitionSet(dir.File("wersja 1.5"), saved);
    EXPECT_TRUE(std::filesystem::exists(dir.File("wersja 1.fs")));

    TDefinition loaded;  // start values everywhere
    EXPECT_EQ(loaded.Title, "Tarvelo Vostrel");
    EXPECT_EQ(loaded.MasterRoot, "Tarvelo\\Vostrel");
    EXPECT_EQ(loaded.ShortcutName, "Vostrel");
    std::vector<std::string> bannersSeen;
    // Loading goes through the .lc member's path, showing that any member's path names the whole
    // set.
    TDefinitionLoadResult result = LoadDefinitionSet(dir.File("wersja 1.lc"), loaded,
                                                     [&](const std::string& p) { bannersSeen.push_back(p); });

    EXPECT_EQ(loaded.Title, saved.Title);
    EXPECT_EQ(loaded.BannerPath, saved.BannerPath);
    EXPECT_EQ(loaded.LicencePath, saved.LicencePath);
    EXPECT_EQ(Describe(loaded.Files), Describe(saved.Files));
    EXPECT_EQ(loaded.MasterRoot, saved.MasterRoot);
    EXPECT_EQ(loaded.ShortcutName, saved.ShortcutName);
    EXPECT_EQ(Lines(loaded.RegistryRows), Lines(saved.RegistryRows));
    EXPECT_EQ(loaded.Commands, saved.Commands);
    EXPECT_EQ(loaded.UninstallCommands, saved.UninstallCommands);
    // operator== must agree with the field-by-field checks above.
    EXPECT_TRUE(loaded == saved);
    EXPECT_TRUE(result.BannerFileExists);
    // The callback receives the banner path exactly once.
    EXPECT_EQ(bannersSeen, std::vector<std::string>{saved.BannerPath});
}

TEST(DefinitionSetLoad, ShortcutNameTravelsOnTheFirstFsLine) {
    struct Case {
        std::vector<TFileEntry> files;
        const char* name;
        std::vector<std::string> expectedFiles;
        const char* expectedName;
    } cases[] = {
        {{}, "Vostrel", {}, ""},
        {{{"C:\\a.exe", false}}, "A=B", {"C:\\a.exe|0"}, "A"},
        {{{"C:\\x=y=z.exe", true}, {"C:\\q=r", false}}, "N", {"C:\\x|0", "C:\\q=r|0"}, "y"},
        {{{"C:\\a.exe", false}}, "", {"C:\\a.exe|0"}, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        TDefinition d;
        d.Files = c.files;
        d.ShortcutName = c.name;
        SaveDefinitionSet(dir.File("set.fs"), d);
        TDefinition loaded;
        LoadDefinitionSet(dir.File("set.fs"), loaded);
        // The first .fs line splits at its first two '=' signs. Saving the name "A=B" gives
        // "C:\a.exe=A=B", which loads back as name "A". "C:\x=y=z.exe" named "N" returns as path
        // "C:\x" with name "y". Its mark is lost, because .fsc still holds the full path. Later
        // lines keep their '=' whole.
        EXPECT_EQ(Describe(loaded.Files), c.expectedFiles) << c.name;
        EXPECT_EQ(loaded.ShortcutName, c.expectedName) << c.name;
    }
}

TEST(DefinitionSetLoad, MarksMatchTheFirstEntryIgnoringLetterCase) {
    ScratchDir dir;
    WriteMembers(dir, "set", {
        {".fs", "C:\\P\\Łódź.exe=Skrót\r\nC:\\P\\b.exe\r\nC:\\P\\B.EXE\r\nC:\\P\\c.exe\r\n"},
        {".fsc", "c:\\p\\łÓDŹ.EXE\r\nC:\\p\\b.Exe\r\nC:\\P\\nieznany.exe\r\nc:\\p\\b.exe\r\n"},
    });
    TDefinition d;
    // Letter case is ignored for the Polish letters too, and a .fsc line that matches no entry is
    // dropped silently.
    LoadDefinitionSet(dir.File("set.fs"), d);
    // The marked first entry is compared after its "=" part is cut; the two
    // lines naming b.exe both fall on its first copy.
    EXPECT_EQ(Describe(d.Files),
              (std::vector<std::string>{"C:\\P\\Łódź.exe|1", "C:\\P\\b.exe|1", "C:\\P\\B.EXE|0", "C:\\P\\c.exe|0"}));
}

TEST(DefinitionSetLoad, TitleMemberIsReadByName) {
    struct Case {
        const char* name;
        std::string bt;  // empty: no .bt member
        const char* title;
        const char* banner;
        const char* masterRoot;
    } cases[] = {
        {"missing member keeps master root", "", "", "", "Stary\\Root"},
        {"order and case do not matter",
         "MASTERROOT=M\\R\r\nBaner=C:\\b.bmp\r\nTytul=T\r\n", "T", "C:\\b.bmp", "M\\R"},
        {"first line wins, value keeps later '='", "tytul=a=b\r\ntytul=c\r\n", "a=b", "", ""},
        {"line without '=' names nothing", "tytul\r\nbaner\r\nmasterroot=\r\ntytul=X", "X", "", ""},
        {"unknown names ignored", "tytulx=1\r\n tytul=2\r\nwersja=3\r\n", "", "", ""},
        {"member without lines clears master root too", ""s + '\0', "", "", ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // An empty bt means no .bt member at all, unlike the last case, where a single NUL byte
        // makes a member with no lines.
        if (!c.bt.empty()) WriteAll(dir.File("set.bt"), c.bt);
        WriteAll(dir.File("set.fs"), "");
        TDefinition d;
        d.Title = "Stary";
        d.BannerPath = "C:\\stary.bmp";
        d.MasterRoot = "Stary\\Root";
        // Names match in any order and any letter case, and the first occurrence wins, with its
        // value keeping later '=' signs. Lines without '=', unknown names and names with a leading
        // space are ignored. A member that exists resets every field it does not name, master root
        // included.
        TDefinitionLoadResult result = LoadDefinitionSet(dir.File("set.fs"), d);
        EXPECT_EQ(d.Title, c.title) << c.name;
        EXPECT_EQ(d.BannerPath, c.banner) << c.name;
        EXPECT_EQ(d.MasterRoot, c.masterRoot) << c.name;
        // BannerFileExists stays false because no case names an existing banner file.
        EXPECT_FALSE(result.BannerFileExists) << c.name;
    }
}

TEST(DefinitionSetLoad, MissingMembersClearTheirFields) {
    ScratchDir dir;
    WriteAll(dir.File("set.lc"), "");
    TDefinition d = SampleDefinition();
    // Only an empty .lc exists, so every field is cleared except master root, which keeps its old
    // value when .bt is absent.
    LoadDefinitionSet(dir.File("set.lc"), d);
    TDefinition expected = SampleDefinition();
    expected.Title.clear();
    expected.BannerPath.clear();
    expected.LicencePath.clear();
    expected.Files.clear();
    expected.ShortcutName.clear();
    expected.RegistryRows.clear();
    expected.Commands.clear();
    expected.UninstallCommands.clear();
    EXPECT_TRUE(d == expected);
    EXPECT_EQ(d.MasterRoot, "Firma\\Program");
}

TEST(DefinitionSetLoad, ListMembersUseTheListRuleTextMembersAreExact) {
    ScratchDir dir;
    WriteMembers(dir, "set", {
        {".fs", "C:\\a=N\rC:\\b\nC:\\c\r\n\r\nC:\\d\0C:\\e\r\n"s},
        {".fsc", "C:\\b\rC:\\C"s},
        {".rg", "r1\rr2\n\nr3\r\n\0r4"s},
        {".km", "a\rb\nc\0d"s},
        {".de", "x\r\n\r\n"s},
    });
    TDefinition d;
    LoadDefinitionSet(dir.File("set.fs"), d);
    // Any of \r, \n or \r\n ends a list line, and an empty line between breaks becomes an empty
    // entry. A NUL ends the list, so "C:\e" and "r4" are dropped. The .fsc line "C:\C" marks
    // "C:\c" regardless of case.
    EXPECT_EQ(Describe(d.Files), (std::vector<std::string>{"C:\\a|0", "C:\\b|1", "C:\\c|1", "|0", "C:\\d|0"}));
    EXPECT_EQ(d.ShortcutName, "N");
    EXPECT_EQ(Lines(d.RegistryRows), (std::vector<std::string>{"r1", "r2", "", "r3"}));
    // Command members are taken byte for byte, NUL and lone breaks included.
    EXPECT_EQ(d.Commands, "a\rb\nc\0d"s);
    EXPECT_EQ(d.UninstallCommands, "x\r\n\r\n");
}

TEST(DefinitionSetLoad, BannerLoaderRunsRightAfterTheTitleMember) {
    ScratchDir dir;
    WriteAll(dir.File("b.bmp"), "not a bitmap");
    WriteMembers(dir, "set", {
        {".bt", "tytul=T\r\nbaner=" + dir.File("b.bmp") + "\r\n"},
        {".lc", "C:\\lic.txt"},
    });
    TDefinition d;
    d.LicencePath = "poprzednia";
    // An exception from the banner callback propagates out of LoadDefinitionSet, and the load
    // stops there.
    EXPECT_THROW(LoadDefinitionSet(dir.File("set.fs"), d,
                                   [](const std::string&) { throw std::runtime_error("bad bitmap"); }),
                 std::runtime_error);
    // The title from .bt is already set when the callback throws.
    EXPECT_EQ(d.Title, "T");
    EXPECT_EQ(d.LicencePath, "poprzednia");  // the load ended before .lc

    // A banner path naming no file is kept without calling the loader.
    WriteAll(dir.File("set.bt"), "baner=" + dir.File("brak.bmp"));
    int calls = 0;
    // A banner path naming no file is kept without calling the callback, and the load then goes on
    // to read .lc.
    TDefinitionLoadResult result = LoadDefinitionSet(dir.File("set.fs"), d, [&](const std::string&) { ++calls; });
    EXPECT_EQ(d.BannerPath, dir.File("brak.bmp"));
    EXPECT_FALSE(result.BannerFileExists);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.LicencePath, "C:\\lic.txt");
}

TEST(DefinitionSetMerge, MergingTwiceAddsEverythingTwiceMarksFallOnFirstCopies) {
    ScratchDir dir;
    TDefinition other = SampleDefinition();
    other.Commands = "k1\r\nk2";
    SaveDefinitionSet(dir.File("inny.fs"), other);

    TDefinition d;
    d.Title = "Mój";
    d.BannerPath = "C:\\m.bmp";
    d.LicencePath = "C:\\m.txt";
    d.Files = {{"C:\\base.exe", false}};
    d.MasterRoot = "Moja\\Firma";
    d.ShortcutName = "Mój skrót";
    d.RegistryRows = {{"r0"}};
    d.Commands = "c0";
    d.UninstallCommands = "u0";
    TDefinition before = d;

    MergeDefinitionSet(dir.File("inny.fs"), d);
    MergeDefinitionSet(dir.File("inny.fs"), d);

    // Each merge cuts the "=Skrót" part from the first .fs line. The second merge's marks fall on
    // the first copies of app.exe and opis.txt, which are already marked, so the second copies
    // stay unmarked.
    EXPECT_EQ(Describe(d.Files), (std::vector<std::string>{
                                     "C:\\base.exe|0", "C:\\P\\app.exe|1", "C:\\P\\łącze.dll|0", "C:\\P\\opis.txt|1",
                                     "C:\\P\\app.exe|0", "C:\\P\\łącze.dll|0", "C:\\P\\opis.txt|0"}));
    EXPECT_EQ(Lines(d.RegistryRows),
              (std::vector<std::string>{"r0", other.RegistryRows[0].Line, other.RegistryRows[1].Line,
                                        other.RegistryRows[0].Line, other.RegistryRows[1].Line}));
    // "c0" has no final break, so a CRLF joins it to the first merged line; merged lines are then
    // appended one by one.
    EXPECT_EQ(d.Commands, "c0\r\nk1\r\nk2\r\nk1\r\nk2");
    // Untouched: shortcut name and everything that .bt, .lc and .de hold.
    EXPECT_EQ(d.ShortcutName, before.ShortcutName);
    EXPECT_EQ(d.Title, before.Title);
    EXPECT_EQ(d.BannerPath, before.BannerPath);
    EXPECT_EQ(d.MasterRoot, before.MasterRoot);
    EXPECT_EQ(d.LicencePath, before.LicencePath);
    EXPECT_EQ(d.UninstallCommands, before.UninstallCommands);
}

TEST(DefinitionSetMerge, MarksMayFallOnEarlierEntriesAndMissingMembersAddNothing) {
    ScratchDir dir;
    WriteMembers(dir, "part", {
        {".fs", "C:\\n\\a.exe=X=Y\r\nC:\\n\\b=c\r\n"},
        {".fsc", "C:\\STARY.EXE\r\nc:\\n\\B=C\r\n"},
    });
    TDefinition d;
    d.Files = {{"C:\\stary.exe", false}};
    d.RegistryRows = {{"r0"}};
    d.Commands = "c0\r\n";
    MergeDefinitionSet(dir.File("part.fs"), d);
    // The merged first line "a.exe=X=Y" loses its name part, while the second line keeps "b=c"
    // whole. Marks search the whole list, so "C:\STARY.EXE" marks the entry that was present
    // before the merge. The shortcut name stays at its start value, and the missing .rg and .km
    // members add nothing.
    EXPECT_EQ(Describe(d.Files), (std::vector<std::string>{"C:\\stary.exe|1", "C:\\n\\a.exe|0", "C:\\n\\b=c|1"}));
    EXPECT_EQ(d.ShortcutName, "Vostrel");
    EXPECT_EQ(Lines(d.RegistryRows), std::vector<std::string>{"r0"});
    EXPECT_EQ(d.Commands, "c0\r\n");
}

TEST(DefinitionSetMerge, AppendTextLineActsLikeAMemo) {
    struct Case {
        std::string text, line, expected;
    } cases[] = {
        {"", "b", "b\r\n"},
        {"a\r\n", "b", "a\r\nb\r\n"},
        {"a", "b", "a\r\nb"},
        {"a\n", "b", "a\nb\r\n"},
        {"a\r", "b", "a\rb\r\n"},
        {"a", "", "a\r\n"},
        {"", "", "\r\n"},
    };
    for (const Case& c : cases) {
        // If the text is empty or ends in \r or \n, the line is appended followed by CRLF.
        // Otherwise a CRLF is inserted first and the line is left without a final break.
        EXPECT_EQ(AppendTextLine(c.text, c.line), c.expected) << "[" << c.text << "] + [" << c.line << "]";
    }
    // Merged .km lines follow the same rule on a text that ends in a break.
    ScratchDir dir;
    WriteAll(dir.File("k.km"), "x\ry");
    TDefinition d;
    d.Commands = "c0\r\n";
    MergeDefinitionSet(dir.File("k.fs"), d);
    // The .km text "x\ry" is split by the list rule into x and y. Each is appended to a text that
    // already ends in a break, so each gets its own CRLF.
    EXPECT_EQ(d.Commands, "c0\r\nx\r\ny\r\n");
}

TEST(DefinitionRegistry, RowsSplitAtTheFirstEquals) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"HKEY_CURRENT_USER\\S\\K=Nazwa=Wartość", "HKEY_CURRENT_USER\\S\\K", "Nazwa=Wartość"},
        {"bez znaku", "bez znaku", ""},
        {"=n=v", "", "n=v"},
        {"k=", "k", ""},
    };
    for (const Case& c : cases) {
        TRegistryRow row{c.line};
        EXPECT_EQ(row.Key(), c.key) << c.line;
        // The key is everything before the first '=' and the value everything after it. A line
        // with no '=' is all key.
        EXPECT_EQ(row.Value(), c.value) << c.line;
    }
    // FromKeyValue joins key and value with a single '=', so a value that starts with '=' produces
    // "==".
    EXPECT_EQ(TRegistryRow::FromKeyValue("HKEY_USERS\\X", "=v").Line, "HKEY_USERS\\X==v");
}

TEST(DefinitionRegistry, RegistryListAloneReplacesRowsOrReportsAMissingFile) {
    ScratchDir dir;
    WriteAll(dir.File("wpisy.txt"), "r1\r\nr2\rr3");
    TDefinition d;
    d.RegistryRows = {{"stary"}, {"wiersz"}};
    // Any text file can replace the whole row list; it is split by the list rule, so the lone \r
    // also ends a row.
    EXPECT_TRUE(LoadRegistryList(dir.File("wpisy.txt"), d));
    EXPECT_EQ(Lines(d.RegistryRows), (std::vector<std::string>{"r1", "r2", "r3"}));

    // A missing file returns false and leaves the rows as they were.
    EXPECT_FALSE(LoadRegistryList(dir.File("brak.rg"), d));
    EXPECT_EQ(Lines(d.RegistryRows), (std::vector<std::string>{"r1", "r2", "r3"}));

    WriteAll(dir.File("pusty.rg"), "");
    EXPECT_TRUE(LoadRegistryList(dir.File("pusty.rg"), d));
    // An empty file that exists still succeeds, and it clears the rows.
    EXPECT_TRUE(d.RegistryRows.empty());

    // The path's Polish letters are expected in the message as raw single bytes, not in the source
    // file's own encoding.
    EXPECT_EQ(MissingFileMessage("C:\\D\\inst Źródło.rg"), "Plik C:\\D\\inst \x8Fr\xF3\x64\xB3o.rg nie istnieje");
}

}  // namespace
}  // namespace devudo
