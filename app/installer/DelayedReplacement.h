#pragma once
// A file the installation is to replace that a running program holds: the
// new file is written beside it under a name of the program's own, and the
// system puts it in the target's place at its next start.
#include <string>

namespace devudo {

// The name the new file takes beside the target.
std::string ReplacementBeside(const std::string& target);

// Asks the system to move the file written beside over the target at its
// next start. When it will not, the file beside goes and EInOutError names
// the target.
void ReplaceAtRestart(const std::string& beside, const std::string& target);

// The end of the file's log line.
extern const char* const kReplacedAtRestartText;

}  // namespace devudo
