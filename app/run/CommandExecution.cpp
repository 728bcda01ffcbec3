/*
 * Carries out one command-list line. ExecuteCommandLine splits the line and catches every
 * exception, so any error comes back as false. Execute then resolves relative paths against the
 * given folder with InFolder and performs the file operation chosen by the command's kind. Any
 * other word goes to the shell.
 */
#include "app/run/CommandExecution.h"

#include <windows.h>

#include "app/core/installer/CommandLineFields.h"
#include "common/TextUtils.h"
#include "shell/ShellRun.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// CREATE_ALWAYS empties a file that is already there; the handle is closed as soon as the file is
// made.
bool CreateEmptyFile(const std::string& path) {
    UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

// A path that would depend on the current folder, taken from folder instead
// ("\\x" on folder's drive). A drive-relative path ("D:x") stays as it is.
std::string InFolder(const std::string& folder, const std::string& path) {
    // With the folder "C:\App", the path "x.txt" becomes "C:\App\x.txt" and "\x.txt" becomes
    // "C:\x.txt", while "D:x.txt" and an empty folder leave the path unchanged.
    if (folder.empty() || path.empty() || IsFullWindowsPath(path) || (path.size() > 1 && path[1] == ':')) return path;
    if (path[0] == '\\') return IsFullWindowsPath(folder) && folder[1] == ':' ? folder.substr(0, 2) + path : path;
    return IncludeTrailingBackslash(folder) + path;
}

bool Execute(const TCommandFields& command, const std::string& folder) {
    const std::string file = InFolder(folder, command.File);
    switch (command.Kind) {
    case TCommandKind::Copy:
    case TCommandKind::Move: {
        const std::string target = CopyMoveTarget(command.Params);
        // A copy or move with no target fails before the file is touched.
        if (target.empty()) return false;
        const std::string placed = InFolder(folder, target);
        const WideString from = Widen(file), to = Widen(placed);
        // FALSE lets the copy overwrite an existing target.
        if (command.Kind == TCommandKind::Copy) return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
        return MoveFileW(from.c_str(), to.c_str()) != 0;
    }
    case TCommandKind::Delete:
        return DeleteFileW(Widen(file).c_str()) != 0;
    case TCommandKind::Create:
        return CreateEmptyFile(file);
    case TCommandKind::Shell:
        // The shell's file is passed without InFolder; the folder is only the starting folder, and
        // an empty result from ShellRun counts as success.
        return ShellRun(nullptr, command.Word, command.File, command.Params, folder, SW_HIDE).empty();
    }
    // A kind not handled above fails.
    return false;
}

}  // namespace

bool ExecuteCommandLine(const std::string& line, const std::string& folder) {
    try {
        return Execute(SplitCommandLine(line), folder);
    } catch (...) {
        // Whatever goes wrong is this line's failure, never the run's.
        return false;
    }
}

}  // namespace devudo
