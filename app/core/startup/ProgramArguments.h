#pragma once
// The command-line switches of the scripted modes: silent installation and
// removal (/S, /D=folder, /CURRENTUSER) and the command-line build (/build set
// /out file).
#include <cstddef>
#include <string>
#include <vector>

namespace devudo {

// The text of a command line after the program's name (which may be quoted),
// with the blanks that follow the name removed.
std::string ArgumentsTail(const std::string& commandLine);

struct TSilentArguments {
    bool Silent = false;        // /S was given
    bool CloseApps = false;     // /CLOSEAPPS: running programs that hold the run's files are asked to close
    bool HasLog = false;        // /LOG= was given (with or without /S)
    bool CurrentUser = false;   // /CURRENTUSER was given (with or without /S)
    std::string LogPath;        // its file: up to the next blank, or between quotes
    bool HasFolder = false;     // /D= was given
    std::string Folder;         // the rest of the command line after /D=, blanks included
    size_t FolderAt = 0;        // where "/D=" stands in the text parsed
    bool FolderQuoted = false;  // the switch was put in double quotes
    std::string Error;          // not empty: bad usage, and what was wrong
};
// /S and /CLOSEAPPS anywhere, each word separated by blanks; /D= must come last and takes the
// rest of the line without quotes. /LOG=file before /D=, its file in quotes
// when it holds blanks (/LOG="C:\a b\x.log", or the whole switch quoted).
// /CURRENTUSER before /D= too. Letter case of the switches is ignored. Without
// /S nothing is silent and nothing but /LOG= and /CURRENTUSER is looked at.
TSilentArguments ParseSilentArguments(const std::string& tail);
// The tail that ParseSilentArguments read, with the /D= folder replaced by
// folder; the switch and everything before it stay as they stand.
std::string WithSilentFolder(const std::string& tail, const TSilentArguments& arguments, const std::string& folder);

struct TBuildArguments {
    bool Build = false;         // the first argument is /build
    std::string SetPath;        // a member of the definition set
    std::string OutputPath;     // empty: "inst " + title + ".exe" in the set's folder
    std::string Error;          // not empty: bad usage
};
// `/build <set> [/out <installer.exe>]` from the program's arguments (already
// split, quotes removed). /build and /out ignore letter case.
TBuildArguments ParseBuildArguments(const std::vector<std::string>& arguments);

}  // namespace devudo
