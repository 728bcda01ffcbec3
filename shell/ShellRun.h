#pragma once
// Starting a file through the shell, and the texts for its failures.
#include <windows.h>

#include <string>

namespace devudo {

// The longest verb, file, parameter text or folder handed to the shell: each
// travels in a path-sized buffer (260 bytes with its terminating zero).
constexpr size_t kShellRunTextLimit = MAX_PATH - 1;

// ShellExecuteW(owner, verb, file, parameters, folder, showCommand); an empty
// text is passed as a null pointer. Returns "" when the start succeeded,
// otherwise ShellErrorText of the shell's code and the file. Shows nothing.
// A text longer than kShellRunTextLimit is refused without starting anything
// (the text for an abandoned operation): cutting it could start another file
// or pass other parameters than the ones written.
std::string ShellRun(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& folder, int showCommand);

// "" for a code above 32. Otherwise the code's message from the string table
// ("Zaniechano operacji" for a code without its own), a CR (byte 13) and
// "(" file ")".
std::string ShellErrorText(int code, const std::string& fileName);

}  // namespace devudo
