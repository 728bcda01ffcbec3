#include "app/startup/StartUpState.h"

#include <windows.h>
#include <shellapi.h>

#include "common/Errors.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// The arguments after the program's name, split as the shell splits them.
std::vector<WideString> SplitWideArguments(const WideString& commandLine) {
    std::vector<WideString> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(commandLine.c_str(), &count);
    UniqueLocalMemory owned(wide);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(wide[i]);
    return arguments;
}

// The line was narrowed from the system's (every argument checked) or made
// by the program itself: each argument has its Windows-1250 form.
std::vector<std::string> SplitArguments(const std::string& commandLine) {
    std::vector<std::string> arguments;
    for (const WideString& argument : SplitWideArguments(Widen(commandLine)))
        arguments.push_back(NarrowForDisplay(argument));
    return arguments;
}

}  // namespace

TStartUpState ReadStartUpState(const std::string& exePath, const std::string& commandLine) {
    TStartUpState state;
    state.ExePath = exePath;
    state.Package = ReadOwnPackage(exePath);
    state.Relaunch = ReadRelaunchHeader(commandLine);
    state.Tail = ArgumentsTail(state.Relaunch.CommandLine);
    state.Switches = ParseSilentArguments(state.Tail);
    state.Arguments = SplitArguments(state.Relaunch.CommandLine);
    return state;
}

TStartUpState ReadStartUpState(const std::string& exePath, const WideString& commandLine) {
    std::string refused;
    for (const WideString& argument : SplitWideArguments(commandLine)) {
        std::string narrow;
        if (TryNarrow(argument, narrow)) continue;
        refused = EUnrepresentableText(NarrowForDisplay(argument)).what();
        break;
    }
    // With an argument refused the start ends before anything uses the line:
    // its '?' only lets /S be seen, for where the refusal is told.
    TStartUpState state = ReadStartUpState(exePath, NarrowForDisplay(commandLine));
    state.RefusedArgument = refused;
    return state;
}

}  // namespace devudo
