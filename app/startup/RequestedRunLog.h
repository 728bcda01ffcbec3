#pragma once
// The log file an installer's or uninstaller's command line asks for
// (/LOG=path, see app/core/run/RunLog.h): opened by the process that runs,
// never by one that only starts its elevated copy, which opens it itself.
#include <string>

namespace devudo {

struct TStartUpState;

// Opens the log when one is asked for and the program carries a package, and
// writes its first line: the time, the program and its arguments. Returns
// why the file cannot be created ("" when it could, or none was asked).
std::string OpenRequestedRunLog(const TStartUpState& state);

// The log's last line: the exit code and the time. Nothing without a log.
void CloseRunLog(int exitCode);

}  // namespace devudo
