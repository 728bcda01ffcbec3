#pragma once
// Carrying out one line of a command list (install or uninstall side).
#include <string>

namespace devudo {

// Splits the line into command word, file field and parameter field, carries
// out COPY, MOVE, DELETE/DEL or CREATE, or hands the file to the shell with the
// upper-cased word as its action and a hidden window. True when the action
// succeeded. Never throws, never waits for a started program, logs nothing.
// With a folder, the line does not depend on the current folder: a path of
// COPY, MOVE, DELETE or CREATE that is not full is taken from that folder, and
// the shell starts its file there.
bool ExecuteCommandLine(const std::string& line, const std::string& folder = std::string());

}  // namespace devudo
