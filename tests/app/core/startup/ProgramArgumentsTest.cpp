/*
 * Checks command-line handling. ArgumentsTail drops the program name. ParseSilentArguments reads
 * the switch words (/S, /CLOSEAPPS, /LOG=, /CURRENTUSER) up to /D=, which takes the rest of the
 * line. WithSilentFolder swaps that folder in place, and ParseBuildArguments reads the /build
 * argument list. Switches match without regard to case, and any switch error is reported as a
 * non-empty Error text.
 */
#include "app/core/startup/ProgramArguments.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

// Leading blanks are skipped. In the last case the quoted name and /S run together as one word, so
// the tail is empty.
TEST(ProgramArguments, TailSkipsTheProgramNameQuotedOrNot) {
    struct Case {
        const char* line;
        const char* tail;
    } cases[] = {
        {"\"C:\\Program Files\\inst X.exe\" /S /D=C:\\a b", "/S /D=C:\\a b"},
        {"inst.exe   /S", "/S"},
        {"inst.exe", ""},
        {"\"C:\\a b\\inst.exe\"", ""},
        {"  \"x y.exe\"/S", ""},  // one word, as Windows splits it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ArgumentsTail(c.line), c.tail);
    }
}

// Without /S nothing after it is checked or recorded, so /Q gives no error and the folder is
// dropped. /D= keeps inner blanks and inner quotes but trims trailing blanks; an empty folder is
// an error. Only a quote around the whole /D= word is stripped.
TEST(ProgramArguments, SilentSwitches) {
    struct Case {
        const char* tail;
        bool silent, hasFolder;
        const char* folder;
        bool error;
    } cases[] = {
        {"", false, false, "", false},
        {"/S", true, false, "", false},
        {"/s", true, false, "", false},
        {"/S /D=C:\\Program Files\\Moje Programy", true, true, "C:\\Program Files\\Moje Programy", false},
        {"/S /D=C:\\a  b  ", true, true, "C:\\a  b", false},
        {"/D=C:\\x /S", false, false, "", false},  // /D= takes the rest, so /S there is part of the folder
        {"/S /D=", true, true, "", true},
        {"/S /X", true, false, "", true},
        {"/Q /D=C:\\x", false, false, "", false},  // not silent: the window ignores its arguments
        {"/S /D=\"C:\\q\"", true, true, "\"C:\\q\"", false},
        {"/S \"/D=C:\\Moje Programy\"", true, true, "C:\\Moje Programy", false},  // quoted by a launcher
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // A fresh parse per case, so no field carries over from the case before.
        TSilentArguments a = ParseSilentArguments(c.tail);
        EXPECT_EQ(a.Silent, c.silent);
        EXPECT_EQ(a.HasFolder, c.hasFolder);
        EXPECT_EQ(a.Folder, c.folder);
        EXPECT_EQ(!a.Error.empty(), c.error);
    }
}

// /CLOSEAPPS is a word of the silent line like /S, anywhere before /D=.
TEST(ProgramArguments, CloseAppsBeforeTheFolderOnlyWithS) {
    // /CLOSEAPPS is taken only as a whole word and only with /S; /CLOSEAPPSX is an unknown word
    // and so an error.
    struct Case {
        const char* tail;
        bool silent, closeApps;
        const char* folder;
        bool error;
    } cases[] = {
        {"/S /CLOSEAPPS", true, true, "", false},
        {"/closeapps /S /D=C:\\x", true, true, "C:\\x", false},
        {"/S /D=C:\\x /CLOSEAPPS", true, false, "C:\\x /CLOSEAPPS", false},  // the folder takes the rest
        {"/CLOSEAPPS", false, false, "", false},  // the window ignores it
        {"/S /CLOSEAPPSX", true, false, "", true},
        {"/S", true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const TSilentArguments a = ParseSilentArguments(c.tail);
        EXPECT_EQ(a.Silent, c.silent);
        EXPECT_EQ(a.CloseApps, c.closeApps);
        EXPECT_EQ(a.Folder, c.folder);
        EXPECT_EQ(!a.Error.empty(), c.error);
    }
}

// Unlike /CLOSEAPPS, /LOG= is read without /S as well. A quote around its value or around the
// whole word is removed, and an unclosed quote takes the rest of the line without error. An empty
// value, including "", is an error even without /S.
TEST(ProgramArguments, LogFileBeforeTheFolderWithOrWithoutS) {
    struct Case {
        const char* tail;
        bool silent, hasLog;
        const char* log;
        const char* folder;
        bool error;
    } cases[] = {
        {"/S /LOG=C:\\x.log", true, true, "C:\\x.log", "", false},
        {"/log=x.log /S /D=C:\\a b", true, true, "x.log", "C:\\a b", false},
        {"/S /LOG=\"C:\\a b\\x.log\" /D=C:\\d", true, true, "C:\\a b\\x.log", "C:\\d", false},
        {"/S \"/LOG=C:\\a b\\x.log\" /D=C:\\d", true, true, "C:\\a b\\x.log", "C:\\d", false},
        {"/S /D=C:\\d /LOG=x.log", true, false, "", "C:\\d /LOG=x.log", false},  // /D= takes the rest
        {"/LOG=okno.log", false, true, "okno.log", "", false},  // the window keeps a log too
        {"/Q /LOG=okno.log /D=C:\\x", false, true, "okno.log", "", false},
        {"/S /LOG=", true, true, "", "", true},
        {"/S /LOG=\"\"", true, true, "", "", true},
        {"/LOG=", false, true, "", "", true},
        {"/S /LOG=\"C:\\bez konca", true, true, "C:\\bez konca", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const TSilentArguments a = ParseSilentArguments(c.tail);
        EXPECT_EQ(a.Silent, c.silent);
        EXPECT_EQ(a.HasLog, c.hasLog);
        EXPECT_EQ(a.LogPath, c.log);
        EXPECT_EQ(a.Folder, c.folder);
        EXPECT_EQ(!a.Error.empty(), c.error) << a.Error;
    }
}

// A current user's installation, silent or with the window; /D= still comes last.
TEST(ProgramArguments, CurrentUserBeforeTheFolderWithOrWithoutS) {
    // /CURRENTUSER is read with or without /S and in any letter case. A longer word such as
    // /CURRENTUSERS is unknown and so an error with /S.
    struct Case {
        const char* tail;
        bool silent, currentUser;
        const char* folder;
        const char* log;
        bool error;
    } cases[] = {
        {"/S /CURRENTUSER", true, true, "", "", false},
        {"/currentuser /s /D=C:\a b", true, true, "C:\a b", "", false},
        {"/S /CurrentUser /LOG=x.log /D=C:\d", true, true, "C:\d", "x.log", false},
        {"/CURRENTUSER", false, true, "", "", false},  // the window's installation is the user's too
        {"/Q /CURRENTUSER /LOG=okno.log", false, true, "", "okno.log", false},
        {"/S /D=C:\d /CURRENTUSER", true, false, "C:\d /CURRENTUSER", "", false},  // /D= takes the rest
        {"/S /CURRENTUSERS", true, false, "", "", true},
        {"/S", true, false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const TSilentArguments a = ParseSilentArguments(c.tail);
        EXPECT_EQ(a.Silent, c.silent);
        EXPECT_EQ(a.CurrentUser, c.currentUser);
        EXPECT_EQ(a.Folder, c.folder);
        EXPECT_EQ(a.LogPath, c.log);
        EXPECT_EQ(!a.Error.empty(), c.error) << a.Error;
    }
}

// The folder replaced, everything before it and the quotes around the
// switch kept; the replaced line reads as the same switches.
TEST(ProgramArguments, SilentFolderReplacedInPlace) {
    // Only the folder text is replaced: trailing blanks after it go, while the switch's letter
    // case, any quote around the switch and the words before it stay. A line with an error still
    // gets its folder replaced and keeps the same error. A line without /D= comes back unchanged.
    struct Case {
        const char* tail;
        const char* replaced;
    } cases[] = {
        {"/S /D=rel  b ", "/S /D=C:\\w\\rel  b"},
        {"/s \"/d=rel b\"", "/s \"/d=C:\\w\\rel  b\""},
        {"/S  /X /D=a", "/S  /X /D=C:\\w\\rel  b"},
        {"/S", "/S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const TSilentArguments before = ParseSilentArguments(c.tail);
        // The new folder has two inner blanks, so re-parsing shows they survive the replacement.
        const std::string replaced = WithSilentFolder(c.tail, before, "C:\\w\\rel  b");
        EXPECT_EQ(replaced, c.replaced);
        const TSilentArguments after = ParseSilentArguments(replaced);
        EXPECT_EQ(after.HasFolder, before.HasFolder);
        if (before.HasFolder) {
            EXPECT_EQ(after.Folder, "C:\\w\\rel  b");
        }
        EXPECT_EQ(after.Error, before.Error);
    }
}

// /build may stand anywhere, and /OUT takes the argument after it. The one remaining argument is
// the set path. A missing set path, /OUT without a value, or a second set path is an error.
// Without /build nothing is parsed and nothing is an error.
TEST(ProgramArguments, BuildSwitches) {
    struct Case {
        std::vector<std::string> args;
        bool build;
        const char* set;
        const char* out;
        bool error;
    } cases[] = {
        {{}, false, "", "", false},
        {{"x.lc"}, false, "", "", false},
        {{"/build", "a.fs"}, true, "a.fs", "", false},
        {{"/BUILD", "a.fs", "/OUT", "b.exe"}, true, "a.fs", "b.exe", false},
        {{"/Build", "/out", "b.exe", "a.fs"}, true, "a.fs", "b.exe", false},
        {{"/build"}, true, "", "", true},
        {{"/build", "a.fs", "/out"}, true, "a.fs", "", true},
        {{"/build", "a.fs", "b.fs"}, true, "a.fs", "", true},
    };
    for (const Case& c : cases) {
        // The set path is used as the trace, since it tells the cases apart.
        TBuildArguments a = ParseBuildArguments(c.args);
        SCOPED_TRACE(c.set);
        EXPECT_EQ(a.Build, c.build);
        EXPECT_EQ(a.SetPath, c.set);
        EXPECT_EQ(a.OutputPath, c.out);
        EXPECT_EQ(!a.Error.empty(), c.error);
    }
}

}  // namespace
}  // namespace devudo
