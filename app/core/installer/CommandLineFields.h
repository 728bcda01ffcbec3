#pragma once
// The command-list language: a line of up to three fields separated by "|",
// the command word, the file field and the parameter field.
#include <string>
#include <vector>

namespace devudo {

enum class TCommandKind {
    Copy,    // "COPY": copy the file to the target, replacing it
    Move,    // "MOVE": move the file to the target, never replacing it
    Delete,  // "DELETE" or "DEL"
    Create,  // "CREATE": create the file empty
    Shell,   // any other word, the empty one included: the shell's action
};

struct TCommandFields {
    std::string Word;    // trimmed, a-z turned to capitals
    std::string File;    // trimmed; case and quotes kept
    std::string Params;  // trimmed; case and quotes kept
    TCommandKind Kind = TCommandKind::Shell;
};

// Fields 1 to 3 at "|"; text after a third bar is ignored.
TCommandFields SplitCommandLine(const std::string& line);
// The kind of an upper-cased command word, compared exactly.
TCommandKind CommandKindOf(const std::string& upperWord);
// The target of "COPY" and "MOVE": the parameter field without any double quote
// and without trailing backslashes. Empty means the command fails.
std::string CopyMoveTarget(const std::string& params);

// The install side's lines: every line of the list trimmed, empty ones left out.
std::vector<std::string> InstallCommandLines(const std::string& commandText);

}  // namespace devudo
