/*
 * Reads the program's command line by hand instead of splitting it into words, since /D= takes the
 * rest of the line as it stands. ArgumentsTail strips the program's name. ParseSilentArguments
 * reads the switches from that tail, and WithSilentFolder puts a new folder back into the same
 * tail at the position ParseSilentArguments recorded. ParseBuildArguments works on a list already
 * split into words, for the /BUILD mode.
 */
#include "app/core/startup/ProgramArguments.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

namespace {

size_t SkipBlanks(const std::string& text, size_t i) {
    while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
    return i;
}

bool StartsWithSwitch(const std::string& text, size_t at, const char* name) {
    const std::string prefix = name;
    // The name must be given in upper case, since only the slice is upper-cased before comparing;
    // /log= and /Log= both match "/LOG=".
    return text.size() - at >= prefix.size() && AsciiUpperCase(text.substr(at, prefix.size())) == prefix;
}

// The /LOG= word at i (maybe quoted as a whole, maybe its file quoted): its
// file into path; returns where the word ends.
size_t ReadLogSwitch(const std::string& tail, size_t i, std::string& path) {
    const bool wholeQuoted = tail[i] == '"';
    // Three forms are read: the whole word quoted ("/LOG=C:\a b.log"), the file quoted (/LOG="C:\a
    // b.log"), or bare up to the next blank (/LOG=C:\a.log). A missing closing quote takes the
    // rest of the line.
    size_t at = (wholeQuoted ? i + 1 : i) + 5;  // after "/LOG="
    const bool fileQuoted = !wholeQuoted && at < tail.size() && tail[at] == '"';
    if (wholeQuoted || fileQuoted) {
        if (fileQuoted) ++at;
        const size_t close = tail.find('"', at);
        path = tail.substr(at, close == std::string::npos ? std::string::npos : close - at);
        return close == std::string::npos ? tail.size() : close + 1;
    }
    size_t end = at;
    while (end < tail.size() && !IsSpaceOrTab(tail[end])) ++end;
    path = tail.substr(at, end - at);
    return end;
}

}  // namespace

std::string ArgumentsTail(const std::string& commandLine) {
    size_t i = SkipBlanks(commandLine, 0);
    // A quoted program name may hold blanks: "C:\Program Files\x.exe" /S gives "/S". A quote that
    // is never closed leaves an empty tail.
    if (i < commandLine.size() && commandLine[i] == '"') {
        size_t close = commandLine.find('"', i + 1);
        i = close == std::string::npos ? commandLine.size() : close + 1;
    }
    while (i < commandLine.size() && !IsSpaceOrTab(commandLine[i])) ++i;
    return commandLine.substr(SkipBlanks(commandLine, i));
}

TSilentArguments ParseSilentArguments(const std::string& tail) {
    TSilentArguments result;
    std::vector<std::string> others;
    size_t i = SkipBlanks(tail, 0);
    while (i < tail.size()) {
        // A launcher may have put the whole switch in quotes ("/D=C:\a b").
        bool quoted = tail[i] == '"';
        size_t at = quoted ? i + 1 : i;
        if (StartsWithSwitch(tail, at, "/LOG=")) {
            result.HasLog = true;
            i = SkipBlanks(tail, ReadLogSwitch(tail, i, result.LogPath));
            continue;
        }
        if (StartsWithSwitch(tail, at, "/D=")) {
            result.HasFolder = true;
            result.FolderAt = at;
            result.FolderQuoted = quoted;
            // FolderAt points at the "/D=" itself, after any quote, so that WithSilentFolder can
            // cut the line there.
            result.Folder = tail.substr(at + 3);
            while (!result.Folder.empty() && IsSpaceOrTab(result.Folder.back())) result.Folder.pop_back();
            if (quoted && !result.Folder.empty() && result.Folder.back() == '"') result.Folder.pop_back();
            // Nothing after /D= is read as a switch: "/S /D=C:\a b /LOG=x" gives Folder "C:\a b
            // /LOG=x".
            break;
        }
        size_t end = i;
        while (end < tail.size() && !IsSpaceOrTab(tail[end])) ++end;
        std::string word = tail.substr(i, end - i);
        const std::string upper = AsciiUpperCase(word);
        if (upper == "/S")
            result.Silent = true;
        else if (upper == "/CLOSEAPPS")
            result.CloseApps = true;
        else if (upper == "/CURRENTUSER")
            result.CurrentUser = true;
        else
            others.push_back(word);
        i = SkipBlanks(tail, end);
    }
    // A windowed run keeps only the log and the current-user choice; unknown words and /D= go
    // unchecked and raise no error.
    if (!result.Silent) {
        TSilentArguments windowed;
        windowed.HasLog = result.HasLog;
        windowed.LogPath = result.LogPath;
        windowed.CurrentUser = result.CurrentUser;
        if (result.HasLog && result.LogPath.empty()) windowed.Error = "Brak pliku po /LOG=";
        return windowed;
    }
    // Only one error is kept: an unknown word comes first, then an empty folder, then an empty log
    // file name.
    if (!others.empty()) result.Error = "Nieznany parametr: " + others.front();
    else if (result.HasFolder && result.Folder.empty()) result.Error = "Brak folderu po /D=";
    else if (result.HasLog && result.LogPath.empty()) result.Error = "Brak pliku po /LOG=";
    return result;
}

std::string WithSilentFolder(const std::string& tail, const TSilentArguments& arguments, const std::string& folder) {
    if (!arguments.HasFolder) return tail;
    // Everything after /D= is replaced: "/S /D=rel" with the folder C:\w\rel gives "/S
    // /D=C:\w\rel", and a quoted switch gets its closing quote back.
    return tail.substr(0, arguments.FolderAt + 3) + folder + (arguments.FolderQuoted ? "\"" : "");
}

TBuildArguments ParseBuildArguments(const std::vector<std::string>& arguments) {
    TBuildArguments result;
    // Without /BUILD as the first argument, the result asks for no build and carries no error.
    if (arguments.empty() || AsciiUpperCase(arguments[0]) != "/BUILD") return result;
    result.Build = true;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (AsciiUpperCase(argument) == "/OUT") {
            if (i + 1 >= arguments.size() || !result.OutputPath.empty()) {
                result.Error = "Po /out brakuje nazwy pliku instalki";
                return result;
            }
            result.OutputPath = arguments[++i];
        } else if (result.SetPath.empty() && !argument.empty()) {
            result.SetPath = argument;
        } else {
            result.Error = "Nieznany parametr: " + argument;
            return result;
        }
    }
    if (result.SetPath.empty()) result.Error = "Brak pliku definicji";
    return result;
}

}  // namespace devudo
