/*
 * Tests for the uninstall record: lines are added to a TUninstallRecord by header and entry,
 * written as CRLF text with Text, cut back into lines with SplitRecordText, and located with
 * FindSectionHeader, SectionEntryIndexes and SectionEntries. A later group checks
 * MergeUninstallRecords, which joins a reinstall's record with the earlier one, section by
 * section. ExampleRecord and kExampleText describe one installation as built in memory and as
 * text, and several tests start from them.
 */
#include "app/core/uninstaller/UninstallRecord.h"

#include <gtest/gtest.h>

#include "common/TextUtils.h"

namespace devudo {
namespace {

using Lines = std::vector<std::string>;

// The example installation: master root Tarvelo\Vostrel under C:\Program Files,
// two files, one registry line, both shortcut options, one uninstall command.
TUninstallRecord ExampleRecord() {
    // Each header goes in with plain Add, then its entries follow it, so the record's order is the
    // text's order.
    TUninstallRecord r;
    r.Add(kSectionProgramFolders);
    r.Add("C:\\Program Files\\Tarvelo\\");
    r.Add("C:\\Program Files\\Tarvelo\\Vostrel\\");
    r.Add(kSectionProgramFiles);
    r.Add("C:\\Program Files\\Tarvelo\\Vostrel\\app.exe");
    r.Add("C:\\Program Files\\Tarvelo\\Vostrel\\readme.txt");
    r.Add(kSectionRegistry);
    // AddRegistryKey is used for the listed key because it skips a line already present. The
    // closing uninstall key below uses plain Add, which never checks.
    r.AddRegistryKey("HKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel");
    r.Add(UninstallKey("Tarvelo Vostrel"));
    r.Add(kSectionDesktopLink);
    r.Add("C:\\Documents and Settings\\user\\Desktop\\Vostrel.lnk");
    r.Add(kSectionStartFolder);
    r.Add("C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\");
    r.Add(kSectionStartFiles);
    r.Add("C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\app.lnk");
    r.Add(kSectionCommands);
    // The trailing CRLF of the command text adds no empty entry, so the commands section ends with
    // exactly one line.
    r.AddCommandLines("DEL | C:\\Program Files\\Tarvelo\\Vostrel\\app.ini\r\n");
    return r;
}

// Seventeen lines, each ending in CRLF including the last. The header texts are single-byte
// code-page strings, as the CP1250 check below shows.
const char kExampleText[] =
    "[foldery programu]\r\n"
    "C:\\Program Files\\Tarvelo\\\r\n"
    "C:\\Program Files\\Tarvelo\\Vostrel\\\r\n"
    "[pliki programu]\r\n"
    "C:\\Program Files\\Tarvelo\\Vostrel\\app.exe\r\n"
    "C:\\Program Files\\Tarvelo\\Vostrel\\readme.txt\r\n"
    "[wpisy w rejestrze]\r\n"
    "HKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel\r\n"
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel\r\n"
    "[skrót na pulpicie]\r\n"
    "C:\\Documents and Settings\\user\\Desktop\\Vostrel.lnk\r\n"
    "[folder menu Start]\r\n"
    "C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\\r\n"
    "[pliki menu Start]\r\n"
    "C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\app.lnk\r\n"
    "[komendy deinstalatora]\r\n"
    "DEL | C:\\Program Files\\Tarvelo\\Vostrel\\app.ini\r\n";

TEST(UninstallRecord, ExampleIsWrittenAndReadBack) {
    const std::string text = ExampleRecord().Text();
    EXPECT_EQ(text, kExampleText);
    EXPECT_EQ(std::string(kSectionDesktopLink), "[skr\xF3t na pulpicie]");  // CP1250 ó

    const Lines lines = SplitRecordText(text);
    // There are 7 headers and 10 entries (2+2+2+1+1+1+1), which makes 17.
    ASSERT_EQ(lines.size(), 17u);
    struct Case {
        const char* header;
        std::vector<int> indexes;
    };
    // Each index lists a section's entry lines. For example, the registry header stands at 6, so
    // its entries are 7 and 8.
    const Case cases[] = {
        {kSectionProgramFolders, {1, 2}}, {kSectionProgramFiles, {4, 5}}, {kSectionRegistry, {7, 8}},
        {kSectionDesktopLink, {10}},      {kSectionStartFolder, {12}},    {kSectionStartFiles, {14}},
        {kSectionCommands, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(SectionEntryIndexes(lines, c.header), c.indexes);
        // A header is found one line before its first entry. This holds only because every section
        // here has at least one entry.
        EXPECT_EQ(FindSectionHeader(lines, c.header), c.indexes.front() - 1);
    }
    // SectionEntries keeps the record's order, so index 1 is the uninstall key added last.
    EXPECT_EQ(SectionEntries(lines, kSectionRegistry)[1],
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel");
}

// AddRegistryKey returns false and adds nothing when any line of the record, header or file entry,
// equals the key ignoring case.
TEST(UninstallRecord, RegistryKeysAreAddedOnceRegardlessOfCase) {
    TUninstallRecord r;
    r.Add(kSectionProgramFiles);
    r.Add("C:\\P\\Łódź.txt");
    r.Add(kSectionRegistry);
    struct Case {
        const char* key;
        bool added;
    };
    // Case folding maps Ż to ż but never to a plain Z, so "Zolw" counts as a new key.
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Żółw", true},
        {"HKEY_CURRENT_USER\\Software\\Żółw", false},
        {"hkey_current_user\\SOFTWARE\\ŻÓŁW", false},  // Polish letters compared by the code page
        {"HKEY_CURRENT_USER\\Software\\Zolw", true},
        {"c:\\p\\łÓdŹ.TXT", false},  // any line of the record counts, not only keys
        {"[PLIKI PROGRAMU]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(r.AddRegistryKey(c.key), c.added);
    }
    // Only the two keys that returned true were appended.
    EXPECT_EQ(r.Lines(), (Lines{"[pliki programu]", "C:\\P\\Łódź.txt", "[wpisy w rejestrze]",
                                "HKEY_CURRENT_USER\\Software\\Żółw", "HKEY_CURRENT_USER\\Software\\Zolw"}));
    // The closing uninstall key goes in even when the list wrote the same key.
    r.AddRegistryKey(UninstallKey("T"));
    r.Add(UninstallKey("T"));
    EXPECT_EQ(r.Lines().size(), 7u);
    EXPECT_EQ(r.Lines()[5], r.Lines()[6]);
}

// AddCommandLines treats CRLF, a lone CR and a lone LF as breaks. Empty lines and spaces inside
// the text are kept. One final break adds no entry, so "" gives none and "\r\n" gives one empty
// entry.
TEST(UninstallRecord, CommandLinesKeepEmptyLinesButNoTrailingOne) {
    struct Case {
        std::string text;
        Lines added;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n b \r\nc", {"a", "", " b ", "c"}},
        {"a\nb\rc", {"a", "b", "c"}},  // no entry may hold a line break of its own
        {"\r\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TUninstallRecord r;
        r.Add(kSectionCommands);
        r.AddCommandLines(c.text);
        const Lines read = SplitRecordText(r.Text());
        EXPECT_EQ(SectionEntries(read, kSectionCommands), c.added);
        // The size check shows that an empty last entry survives Text and SplitRecordText, because
        // Text ends it with its own CRLF.
        EXPECT_EQ(read.size(), 1 + c.added.size());
    }
}

// Folders made while the files are written join the folder section that
// precedes the file section, after what it held already.
TEST(UninstallRecord, ALineAddedToASectionEndsItWhereverTheSectionStands) {
    // AddToSection puts the line after the last line of the section, just before the next header
    // or at the end. Empty lines count as part of the section. The header is matched ignoring
    // case. If the header is missing, it is appended with the line after it.
    struct Case {
        const char* name;
        Lines before;
        const char* header;
        Lines after;
    };
    const Case cases[] = {
        {"empty, before another", {"[foldery programu]", "[pliki programu]", "C:\\P\\a.txt"}, kSectionProgramFolders,
         {"[foldery programu]", "+", "[pliki programu]", "C:\\P\\a.txt"}},
        {"with entries, before another", {"[foldery programu]", "C:\\P\\", "", "[pliki programu]"},
         kSectionProgramFolders, {"[foldery programu]", "C:\\P\\", "", "+", "[pliki programu]"}},
        {"found by case", {"[FOLDERY programu]", "C:\\P\\", "[pliki programu]"}, kSectionProgramFolders,
         {"[FOLDERY programu]", "C:\\P\\", "+", "[pliki programu]"}},
        {"the last", {"[foldery programu]", "[pliki programu]", "C:\\P\\a.txt"}, kSectionProgramFiles,
         {"[foldery programu]", "[pliki programu]", "C:\\P\\a.txt", "+"}},
        {"missing", {"[foldery programu]"}, kSectionProgramFiles, {"[foldery programu]", "[pliki programu]", "+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUninstallRecord r;
        for (const std::string& line : c.before) r.Add(line);
        // Each case starts from lines given by plain Add, so only AddToSection decides where "+"
        // lands.
        r.AddToSection(c.header, "+");
        EXPECT_EQ(r.Lines(), c.after);
    }
    // Added one after the other, they keep their order.
    TUninstallRecord r;
    // After a file is written, folders still go to the folder section and keep their order, while
    // Add appends the file at the end.
    for (const char* line : {"[foldery programu]", "C:\\P\\", "[pliki programu]"}) r.Add(line);
    r.AddToSection(kSectionProgramFolders, "C:\\P\\doc\\");
    r.Add("C:\\P\\doc\\a.txt");
    r.AddToSection(kSectionProgramFolders, "C:\\P\\doc\\pl\\");
    EXPECT_EQ(r.Lines(), (Lines{"[foldery programu]", "C:\\P\\", "C:\\P\\doc\\", "C:\\P\\doc\\pl\\",
                                "[pliki programu]", "C:\\P\\doc\\a.txt"}));
}

// Only CRLF ends a line, so lone CR and LF stay inside it. A final CRLF adds no empty line, and a
// text without one still yields its last line.
TEST(UninstallRecord, SplitRecordTextCutsAtCrLfOnly) {
    struct Case {
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n", {"a\rb\nc"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitRecordText(c.text), c.expected);
    }
}

// A header is a whole line matched ignoring case, and only its first occurrence is used. A section
// ends at the next line starting with '[', even one that is no header.
TEST(UninstallRecord, SectionsAreFoundByCaseAndEndAtABracket) {
    const Lines lines{
        "[foldery programu]",
        "[PLIKI programu]",
        "C:\\a.txt",
        "",
        "[skrót na pulpicie]",
        "[KOMENDY DEINSTALATORA]",
        "del|x",
        "",
        "[oops",
        "del|y",
        "[komendy deinstalatora]",  // a second header is never looked at
        "del|z",
    };
    // The folders header is followed at once by another header, so its section is empty.
    EXPECT_EQ(SectionEntryIndexes(lines, kSectionProgramFolders), std::vector<int>{});
    // The empty line at 3 belongs to the files section, which ends at the desktop header at 4.
    EXPECT_EQ(SectionEntryIndexes(lines, kSectionProgramFiles), (std::vector<int>{2, 3}));
    EXPECT_EQ(SectionEntryIndexes(lines, kSectionDesktopLink), std::vector<int>{});
    // "[oops" ends the commands section, so entries 9 onward and the second commands header are
    // never read.
    EXPECT_EQ(SectionEntryIndexes(lines, kSectionCommands), (std::vector<int>{6, 7}));
    EXPECT_EQ(FindSectionHeader(lines, kSectionStartFolder), -1);
    EXPECT_TRUE(SectionEntries(lines, kSectionStartFiles).empty());
    // Only whole lines are headers.
    EXPECT_EQ(FindSectionHeader({" [pliki programu]", "[pliki programu] "}, kSectionProgramFiles), -1);
}

}  // namespace
}  // namespace devudo

namespace devudo {
namespace {

// A second installation into the same folder: the first made the folders, an
// old file and the Start-menu entries; the second ships a new file, no
// Start-menu entries and other uninstall commands.
TEST(UninstallRecordMerge, EitherInstallationsEntriesAreKeptOnce) {
    // In the expected result, each section lists the current entries first, then earlier entries
    // that differ ignoring case. "APP.EXE" therefore hides the earlier app.exe, but readme.txt is
    // added. Sections absent from the current record come from the earlier one. The commands
    // section keeps only the current lines, including its empty one, and drops the earlier DEL
    // line.
    const Lines earlier = SplitRecordText(kExampleText);
    const Lines current = {
        "[foldery programu]",
        "[pliki programu]",
        "C:\\PROGRAM FILES\\Tarvelo\\Vostrel\\APP.EXE",
        "C:\\Program Files\\Tarvelo\\Vostrel\\new.dll",
        "[wpisy w rejestrze]",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel",
        "[skrót na pulpicie]",
        "[komendy deinstalatora]",
        "",
        "DEL | C:\\Program Files\\Tarvelo\\Vostrel\\new.ini",
    };
    EXPECT_EQ(MergeUninstallRecords(current, earlier), (Lines{
        "[foldery programu]",
        "C:\\Program Files\\Tarvelo\\",
        "C:\\Program Files\\Tarvelo\\Vostrel\\",
        "[pliki programu]",
        "C:\\PROGRAM FILES\\Tarvelo\\Vostrel\\APP.EXE",
        "C:\\Program Files\\Tarvelo\\Vostrel\\new.dll",
        "C:\\Program Files\\Tarvelo\\Vostrel\\readme.txt",
        "[wpisy w rejestrze]",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel",
        "HKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel",
        "[skrót na pulpicie]",
        "C:\\Documents and Settings\\user\\Desktop\\Vostrel.lnk",
        "[folder menu Start]",
        "C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\",
        "[pliki menu Start]",
        "C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\app.lnk",
        "[komendy deinstalatora]",
        "",
        "DEL | C:\\Program Files\\Tarvelo\\Vostrel\\new.ini",
    }));
}

// A desktop link or Start-menu folder that the earlier installation made
// under another name is still there after the reinstall: both are listed.
TEST(UninstallRecordMerge, OneEntrySectionsKeepAnEarlierEntryThatDiffers) {
    // Merging with an empty earlier record, or with the same record, returns the current lines
    // unchanged.
    const Lines current = SplitRecordText(kExampleText);
    EXPECT_EQ(MergeUninstallRecords(current, {}), current);
    EXPECT_EQ(MergeUninstallRecords(current, current), current);
    Lines earlier = current;
    // Renaming every "Vostrel" makes each earlier path differ from the current one, while section
    // headers stay equal.
    for (std::string& line : earlier) line = ReplaceAll(line, "Vostrel", "Stary");
    const Lines merged = MergeUninstallRecords(current, earlier);
    // The two paths differ, so both are kept, the current one first.
    EXPECT_EQ(SectionEntries(merged, kSectionDesktopLink),
              (Lines{"C:\\Documents and Settings\\user\\Desktop\\Vostrel.lnk",
                     "C:\\Documents and Settings\\user\\Desktop\\Stary.lnk"}));
    EXPECT_EQ(SectionEntries(merged, kSectionStartFolder),
              (Lines{"C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Vostrel\\",
                     "C:\\Documents and Settings\\user\\Start Menu\\Programs\\Tarvelo\\Stary\\"}));
    // Commands never take earlier lines.
    EXPECT_EQ(SectionEntries(merged, kSectionCommands), SectionEntries(current, kSectionCommands));
    // Two current paths and two renamed earlier ones give 4. The renamed ones are under Stary.
    EXPECT_EQ(SectionEntries(merged, kSectionProgramFiles).size(), 4u);
}

// The registry section of a reinstall: the earlier entries go after the
// current ones, each still meaning the key it meant in its own record.
TEST(UninstallRecordMerge, EarlierRegistryEntriesKeepTheirRoots) {
    // Each case gives only the registry entries of the two records. Earlier entries are expected
    // after the current ones, rewritten where their first level is no root. In the third case,
    // "key_current_user\\Software\\X" follows an HKEY_LOCAL_MACHINE line, so it comes out as
    // HKEY_LOCAL_MACHINE\\Software\\X. "y\\Software\\Y" follows an HKEY_CURRENT_USER line and
    // likewise takes its root.
    const std::string registration = UninstallKey("Tarvelo Vostrel");
    struct Case {
        const char* what;
        Lines current, earlier, merged;
    };
    const Case cases[] = {
        {"a key recorded without its root, from a line with the root in small letters",
         {"HKEY_CURRENT_USER\\Software\\X", registration},
         {"key_current_user\\Software\\X", registration},
         {"HKEY_CURRENT_USER\\Software\\X", registration}},
        {"the same after an upgrade that no longer writes it",
         {registration},
         {"key_current_user\\Software\\X", registration},
         {registration, "HKEY_CURRENT_USER\\Software\\X"}},
        {"a root left by an earlier entry of the earlier record",
         {registration},
         {"HKEY_LOCAL_MACHINE\\Software\\P", "key_current_user\\Software\\X", "HKEY_CURRENT_USER\\S=v",
          "y\\Software\\Y", registration},
         {registration, "HKEY_LOCAL_MACHINE\\Software\\P", "HKEY_LOCAL_MACHINE\\Software\\X",
          "HKEY_CURRENT_USER\\S=v", "HKEY_CURRENT_USER\\Software\\Y"}},
        {"one key level without a root stays as it stands, to be passed over",
         {registration},
         {"HKEY_LOCAL_MACHINE\\Software\\P", "Software", registration},
         {registration, "HKEY_LOCAL_MACHINE\\Software\\P", "Software"}},
        {"an earlier entry equal to a current one once written out is listed once",
         {"HKEY_LOCAL_MACHINE\\Software\\X", registration},
         {"HKEY_LOCAL_MACHINE\\Software\\P", "key_current_user\\software\\x", registration},
         {"HKEY_LOCAL_MACHINE\\Software\\X", registration, "HKEY_LOCAL_MACHINE\\Software\\P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same three headers before and commands header after make the registry section the
        // only part that varies.
        Lines current = {kSectionProgramFolders, kSectionProgramFiles, kSectionRegistry};
        current.insert(current.end(), c.current.begin(), c.current.end());
        current.push_back(kSectionCommands);
        Lines earlier = {kSectionProgramFolders, kSectionProgramFiles, kSectionRegistry};
        earlier.insert(earlier.end(), c.earlier.begin(), c.earlier.end());
        earlier.push_back(kSectionCommands);
        EXPECT_EQ(SectionEntries(MergeUninstallRecords(current, earlier), kSectionRegistry), c.merged);
    }
}

// What an earlier installation created stays listed after a reinstall, which
// finds it there and creates nothing, so the final uninstall still takes it.
TEST(UninstallRecordMerge, CreatedKeysAndStartFoldersOfEitherInstallationAreKept) {
    // Both "utworzone" sections hold what the earlier installation created.
    const Lines earlier = {"[foldery programu]", "[pliki programu]", "[wpisy w rejestrze]",
                           "[utworzone klucze rejestru]", "HKEY_CURRENT_USER\\Software\\Tarvelo",
                           "[skrót na pulpicie]", "[folder menu Start]", "C:\\M\\Tarvelo\\Vostrel\\",
                           "[pliki menu Start]", "[utworzone foldery menu Start]", "C:\\M\\Tarvelo\\",
                           "[komendy deinstalatora]"};
    Lines current = earlier;
    // Elements 3 and 4 are the created-keys header and its key.
    current.erase(current.begin() + 3, current.begin() + 5);  // the key existed at the reinstall
    // Elements 9 and 10 are the created-folders header and its folder, leaving the commands header
    // last.
    current.erase(current.end() - 3, current.end() - 1);      // and so did the folder
    const Lines merged = MergeUninstallRecords(current, earlier);
    // The missing sections come back from the earlier record in their old places, so the result
    // equals the earlier record.
    EXPECT_EQ(merged, earlier);
    EXPECT_EQ(MergeUninstallRecords(earlier, earlier), earlier);
}

// A file kept at the first installation is the product's own at the next:
// its original stays listed however many installations follow.
TEST(UninstallRecordMerge, KeptOriginalsOfTheFirstInstallationStayListed) {
    // The entry joins the file's path with the path of its kept copy.
    const std::string kept = KeptOriginalEntry("C:\\P\\czytaj.txt", "C:\\P\\~devudo-originals\\czytaj.txt");
    const Lines earlier = {"[foldery programu]", "[pliki programu]", "C:\\P\\czytaj.txt", "[zachowane oryginały]",
                           kept, "[wpisy w rejestrze]", "[komendy deinstalatora]"};
    const Lines current = {"[foldery programu]", "[pliki programu]", "C:\\P\\czytaj.txt", "[wpisy w rejestrze]",
                           "[komendy deinstalatora]"};
    // The current record has no kept-originals section, so it is taken whole from the earlier one.
    EXPECT_EQ(MergeUninstallRecords(current, earlier), earlier);
    EXPECT_EQ(SectionEntries(MergeUninstallRecords(earlier, earlier), kSectionKeptOriginals), Lines{kept});
}

TEST(UninstallRecord, AKeptOriginalsEntryJoinsTwoPaths) {
    std::string path, kept;
    // Spaces inside either path survive the join and split.
    ASSERT_TRUE(SplitKeptOriginalEntry(KeptOriginalEntry("C:\\P\\a b.txt", "C:\\P\\~k\\a b.txt"), path, kept));
    EXPECT_EQ(path, "C:\\P\\a b.txt");
    EXPECT_EQ(kept, "C:\\P\\~k\\a b.txt");
    // The bad cases have no '|', an empty side, or more than one '|'.
    for (const char* bad : {"C:\\P\\a.txt", "|C:\\k", "C:\\a|", "C:\\a|C:\\b|C:\\c"})
        EXPECT_FALSE(SplitKeptOriginalEntry(bad, path, kept)) << bad;
}

}  // namespace
}  // namespace devudo
