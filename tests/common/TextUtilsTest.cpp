/*
 * Checks the string and path helpers against tables of inputs and results: field picking,
 * counting, replacing, trimming, splitting a path into name, folder and extension, changing an
 * extension, splitting and joining lines, and telling full Windows paths from relative ones. Each
 * helper is called on its own, with no shared state.
 */
#include "common/TextUtils.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

using Lines = std::vector<std::string>;

TEST(TextUtils, GetTokenFields) {
    struct Case {
        int index;
        std::string text;
        std::string expected;
    };
    // Fields count from 1, and two separators side by side make an empty field: in "a||b" field 2
    // is empty and field 3 is "b". Index 0, a negative index or one past the last field gives an
    // empty string, and blanks inside a field stay.
    const Case cases[] = {
        {1, "abc", "abc"}, {2, "abc", ""},   {1, "a||b", "a"}, {2, "a||b", ""}, {3, "a||b", "b"},
        {4, "a||b", ""},   {1, "|a", ""},    {2, "|a", "a"},   {2, "a|", ""},   {1, "a|", "a"},
        {0, "a|b", ""},    {-1, "a|b", ""},  {1, "", ""},      {1, "|", ""},    {2, "|", ""},
        {3, "|", ""},      {2, " x | y ", " y "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("GetToken(" + std::to_string(c.index) + ", \"" + c.text + "\")");
        EXPECT_EQ(GetToken(c.index, c.text, '|'), c.expected);
    }
}

TEST(TextUtils, CountChar) {
    EXPECT_EQ(CountChar('\\', "C:\\a\\b\\"), 3);
    EXPECT_EQ(CountChar('\\', ""), 0);
    // Counting goes byte by byte, with no notion of characters.
    EXPECT_EQ(CountChar('\xB3', "ł\xB3x"), 2);  // "ł" is 0xB3 as well
}

TEST(TextUtils, ReplaceAll) {
    struct Case {
        std::string text, oldText, newText, expected;
    };
    // The last case shows that an empty new text deletes each match.
    const Case cases[] = {
        {"abc", "b", "bb", "abbc"},           // inserted text is not scanned again
        {"aaa", "aa", "x", "xa"},             // occurrences do not overlap
        {"abab", "ab", "ab", "abab"},         // old equals new
        {"ABC", "b", "x", "ABC"},             // case counts
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},              // empty old replaces nothing
        {"<root>a<root>", "<root>", "C:\\P\\", "C:\\P\\aC:\\P\\"},
        {"a\r\nb\r\n", "\r\n", "\r", "a\rb\r"},
        {"xyz", "y", "", "xz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.oldText + " -> " + c.newText);
        EXPECT_EQ(ReplaceAll(c.text, c.oldText, c.newText), c.expected);
    }
}

TEST(TextUtils, RemoveCharsAndTrimRightChars) {
    EXPECT_EQ(RemoveChars("a.b.c", "."), "abc");
    // Any listed character is removed wherever it stands, so both quotes and backslashes vanish
    // from the path.
    EXPECT_EQ(RemoveChars("\"C:\\a b\\\"", "\"\\"), "C:a b");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
    EXPECT_EQ(RemoveChars("", "a"), "");

    struct Case {
        std::string text, chars, expected;
    };
    const Case cases[] = {
        {"\\\\\\", "\\", ""},
        {"C:\\a\\  ", " \\", "C:\\a"},    // blanks first, then backslashes
        {"C:\\a  \\", " \\", "C:\\a  "},  // an earlier character is not tried again
        {"abc", "", "abc"},
        {"", "\\", ""},
        {"x\\y", "\\", "x\\y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "] minus [" + c.chars + "]");
        EXPECT_EQ(TrimRightChars(c.text, c.chars), c.expected);
    }
}

TEST(TextUtils, TrimStripsCodesUpTo32Only) {
    // Every byte from 0 to 32 counts as blank, so 0x01 and 0x1F go along with spaces and tabs, and
    // zero bytes at the ends are trimmed too.
    EXPECT_EQ(Trim(" \t\r\n a b \x01\x1F "), "a b");
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(Trim("\xA0ł\xA0"), "\xA0ł\xA0");  // high bytes are letters or signs, not blanks
    EXPECT_EQ(Trim("   "), "");
}

TEST(TextUtils, PathParts) {
    struct Case {
        std::string path, name, folder, ext;
    };
    // The folder keeps its trailing backslash or the drive's colon. The extension is taken only
    // from the name part, dot included: "x." has the extension "." and "C:\a.b\file" has none.
    const Case cases[] = {
        {"C:\\D\\inst X.fs", "inst X.fs", "C:\\D\\", ".fs"},
        {"C:\\a.b\\file", "file", "C:\\a.b\\", ""},
        {"C:file.txt", "file.txt", "C:", ".txt"},
        {"name", "name", "", ""},
        {"C:\\dir\\", "", "C:\\dir\\", ""},
        {"a.b.c", "a.b.c", "", ".c"},
        {"x.", "x.", "", "."},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
}

TEST(TextUtils, ChangeFileExtReplacesOnlyInTheFileNamePart) {
    struct Case {
        std::string path, ext, expected;
    };
    // Only the last dot of the name starts the old extension, so "wersja 1.5" becomes "wersja
    // 1.fs". A name with no dot gets the new extension appended, and an empty one removes the old.
    const Case cases[] = {
        {"C:\\D\\inst Tarvelo Vostrel.fs", ".bt", "C:\\D\\inst Tarvelo Vostrel.bt"},
        {"C:\\D\\wersja 1.5", ".fs", "C:\\D\\wersja 1.fs"},
        {"Vostrel 2.0", ".lnk", "Vostrel 2.lnk"},
        {"Vostrel", ".lnk", "Vostrel.lnk"},
        {"C:\\a.b\\file", ".lnk", "C:\\a.b\\file.lnk"},  // a dot in the folder does not count
        {"C:x", ".y", "C:x.y"},
        {"C:.x", ".y", "C:.y"},
        {"x.", ".y", "x.y"},
        {"", ".lnk", ".lnk"},
        {"a.b.c", "", "a.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " -> " + c.ext);
        EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.expected);
    }
}

TEST(TextUtils, IncludeTrailingBackslash) {
    EXPECT_EQ(IncludeTrailingBackslash("C:\\P"), "C:\\P\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\P\\"), "C:\\P\\");
    // An empty path gains no backslash.
    EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

TEST(TextUtils, SplitLinesListRule) {
    struct Case {
        std::string text;
        Lines expected;
    };
    // CR LF counts as one break only in that order, so "a\r\r\nb" holds a lone CR and then a CR
    // LF, with one empty line between them.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},  // a final break adds no empty line
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {" x \r\n\t", {" x ", "\t"}},  // lines are not trimmed
        {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},  // a zero byte ends the text
        {std::string("\0a", 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(SplitLines(c.text), c.expected);
    }
}

TEST(TextUtils, JoinLinesCrLfEndsEveryLine) {
    EXPECT_EQ(JoinLinesCrLf({}), "");
    // Every line gets its own CR LF, empty and last ones included, so one empty line gives "\r\n",
    // not an empty string. SplitLines then returns the same lines.
    EXPECT_EQ(JoinLinesCrLf({""}), "\r\n");
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    const Lines lines{"tytul=Ł", "", " b "};
    EXPECT_EQ(SplitLines(JoinLinesCrLf(lines)), lines);
}

TEST(TextUtils, FullWindowsPathsDependOnNoCurrentFolder) {
    // A full path is a drive letter, a colon and a backslash, or two backslashes followed by more.
    // "C:cel" and "\cel" still depend on a current drive or folder, "1:\x" has no letter, and "\\"
    // alone names no server.
    for (const char* full : {"C:\\", "c:\\cel\\a.txt", "Z:\\x", "\\\\server\\share\\x"}) {
        EXPECT_TRUE(IsFullWindowsPath(full)) << full;
    }
    for (const char* relative : {"", "cel", "cel\\a.txt", "C:cel", "C:", "\\cel", "\\\\", "..\\cel", "1:\\x",
                                 "/tmp/x"}) {
        EXPECT_FALSE(IsFullWindowsPath(relative)) << relative;
    }
}

}  // namespace
}  // namespace devudo
