#pragma once
// Installation and removal without a window: "inst X.exe /S [/D=folder]" and
// "deinst.exe /S". The same runs as the wizard and the uninstaller page, with
// their log lines on the console and every message on the error stream.
#include <string>

namespace devudo {

struct TStartUpState;

// When the command line asks for a silent run (/S), carries it out on the
// program's own package, sets exitCode and returns true. Returns false when
// the window is wanted.
bool RunSilentIfAsked(const TStartUpState& state, int& exitCode);

}  // namespace devudo
