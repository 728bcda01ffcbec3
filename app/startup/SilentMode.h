#pragma once
// Installation and removal without a window: "inst X.exe /S [/D=folder]" and
// "deinst.exe /S". The same runs as the wizard and the uninstaller page, with
// their log lines on the console and every message on the error stream.
#include <string>

namespace devudo {

// Looks at the program's own package and command line; when they ask for a
// silent run, carries it out, sets exitCode and returns true. Returns false
// when the window is wanted (no /S, or no package).
bool RunSilentIfAsked(const std::string& exePath, const std::string& commandLine, int& exitCode);

}  // namespace devudo
