#pragma once
// What the program is and what it was asked, read once at entry: every later
// step of start-up (elevation, the silent runs, the designer's build, the
// window) takes this and reads neither its own file nor its command line again.
#include <string>
#include "shell/WideText.h"
#include <vector>

#include "app/core/startup/ElevationRelaunch.h"
#include "app/core/startup/ProgramArguments.h"
#include "container/AppendedPackage.h"

namespace devudo {

struct TStartUpState {
    std::string ExePath;
    TOwnPackage Package;
    // The marker, the caller's channel and folder of an elevated copy; its
    // CommandLine is the line as the user gave it.
    TRelaunchHeader Relaunch;
    std::string Tail;                    // the arguments' text after the program's name
    TSilentArguments Switches;           // /S and /D= read from Tail
    std::vector<std::string> Arguments;  // Tail split as the shell splits it (the designer's)
    // Why the start ends as bad usage: an argument Windows-1250 has no form
    // for, named; "" when every argument has one.
    std::string RefusedArgument;
};

// From a line in Windows-1250 (the program's own, or one a test makes).
TStartUpState ReadStartUpState(const std::string& exePath, const std::string& commandLine);
// From the system's line: each argument is narrowed, the first that cannot be
// is named in RefusedArgument.
TStartUpState ReadStartUpState(const std::string& exePath, const WideString& commandLine);

}  // namespace devudo
