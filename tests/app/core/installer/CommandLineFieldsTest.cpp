/*
 * Tests the reading of installer command lines of the form "word|file|params". SplitCommandLine
 * splits a line at its bars, trims each field, upper-cases the word and maps it to a command kind.
 * CopyMoveTarget turns the params field into a target folder, and InstallCommandLines breaks a
 * whole text into its non-empty trimmed lines.
 */
#include "app/core/installer/CommandLineFields.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

// Spaces, tabs and line ends around each field are trimmed, and quotes stay in the file field.
// Only COPY, MOVE, DEL, DELETE and CREATE get their own kinds; any other word, even an empty one,
// is Shell.
TEST(CommandLineFields, SplitsTrimsAndUpperCasesTheWord) {
    struct Case {
        std::string line;
        std::string word, file, params;
        TCommandKind kind;
    };
    const Case cases[] = {
        {"COPY|C:\\a.txt|C:\\b\\", "COPY", "C:\\a.txt", "C:\\b\\", TCommandKind::Copy},
        {"  copy  |  C:\\a.txt \t|  C:\\b\\  ", "COPY", "C:\\a.txt", "C:\\b\\", TCommandKind::Copy},
        {"Move|a|b", "MOVE", "a", "b", TCommandKind::Move},
        {"del|\"C:\\a b.txt\"", "DEL", "\"C:\\a b.txt\"", "", TCommandKind::Delete},
        {"Delete|x", "DELETE", "x", "", TCommandKind::Delete},
        {"create|C:\\Żółw.txt", "CREATE", "C:\\Żółw.txt", "", TCommandKind::Create},
        {"install | <root>usluga.exe | \"/silent\"", "INSTALL", "<root>usluga.exe", "\"/silent\"",
         TCommandKind::Shell},
        {"|C:\\readme.txt", "", "C:\\readme.txt", "", TCommandKind::Shell},
        {"open|f|p1|fourth|fifth", "OPEN", "f", "p1", TCommandKind::Shell},  // text after a third bar is lost
        {"DEL C:\\x.txt", "DEL C:\\X.TXT", "", "", TCommandKind::Shell},    // no bar: all is the word
        {"żółć|f", "żółć", "f", "", TCommandKind::Shell},                    // only a-z change case
        {"DELETED|f", "DELETED", "f", "", TCommandKind::Shell},
        {"", "", "", "", TCommandKind::Shell},
        {"\r\n", "", "", "", TCommandKind::Shell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const TCommandFields f = SplitCommandLine(c.line);
        EXPECT_EQ(f.Word, c.word);
        EXPECT_EQ(f.File, c.file);
        EXPECT_EQ(f.Params, c.params);
        EXPECT_EQ(f.Kind, c.kind);
    }
}

// Quotes are removed wherever they stand, then trailing backslashes; a trailing space stops that
// removal.
TEST(CommandLineFields, CopyMoveTarget) {
    struct Case {
        std::string params, target;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\x\\\"", "C:\\Program Files\\x"},
        {"C:\\dir\\\\", "C:\\dir"},
        {"C:\\a\"b\".txt", "C:\\ab.txt"},
        {"\"\\\"", ""},  // nothing left: the command fails
        {"", ""},
        {"C:\\dir\\ ", "C:\\dir\\ "},  // only trailing backslashes go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(CopyMoveTarget(c.params), c.target);
    }
}

// Lines split at CRLF or LF and are trimmed at both ends, blank ones are dropped, and spaces
// inside a line stay ("del | a").
TEST(CommandLineFields, InstallLinesAreTrimmedAndEmptyOnesSkipped) {
    EXPECT_EQ(InstallCommandLines("  del | a \r\n\r\n \t \r\nCOPY|b|c\n open|d"),
              (std::vector<std::string>{"del | a", "COPY|b|c", "open|d"}));
    EXPECT_TRUE(InstallCommandLines(" \r\n\t\r\n").empty());
    EXPECT_TRUE(InstallCommandLines("").empty());
}

}  // namespace
}  // namespace devudo
