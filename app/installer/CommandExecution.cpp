/*
 * Carries out one command line from the package: it is split into fields, and one file operation
 * or shell start is made for its kind. Every failure, including a thrown exception, comes back as
 * false.
 */
#include "app/installer/CommandExecution.h"

#include <windows.h>

#include "app/core/CommandLineFields.h"
#include "shell/ShellRun.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

bool CreateEmptyFile(const std::string& path) {
    // CREATE_ALWAYS truncates an existing file to zero bytes. The handle is closed when
    // UniqueHandle goes out of scope.
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

// True only when the system call reports success. Copy passes FALSE for fail-if-exists, so it
// overwrites an existing target.
bool Execute(const TCommandFields& command) {
    switch (command.Kind) {
    case TCommandKind::Copy:
    case TCommandKind::Move: {
        const std::string target = CopyMoveTarget(command.Params);
        // A line with no target fails without touching the file.
        if (target.empty()) return false;
        if (command.Kind == TCommandKind::Copy) return CopyFileA(command.File.c_str(), target.c_str(), FALSE) != 0;
        return MoveFileA(command.File.c_str(), target.c_str()) != 0;
    }
    case TCommandKind::Delete:
        return DeleteFileA(command.File.c_str()) != 0;
    case TCommandKind::Create:
        return CreateEmptyFile(command.File);
    case TCommandKind::Shell:
        // An empty text from ShellRun counts as success. The program is started hidden.
        return ShellRun(nullptr, command.Word, command.File, command.Params, std::string(), SW_HIDE).empty();
    }
    // Reached only for a kind the switch does not handle, which counts as a failure.
    return false;
}

}  // namespace

bool ExecuteCommandLine(const std::string& line) {
    try {
        return Execute(SplitCommandLine(line));
    } catch (...) {
        // Whatever goes wrong is this line's failure, never the run's.
        return false;
    }
}

}  // namespace devudo
