#include "app/startup/StartUpState.h"

#include <windows.h>
#include <shellapi.h>

#include "shell/WinHandles.h"

namespace devudo {

namespace {

std::vector<std::string> SplitArguments(const std::string& commandLine) {
    std::vector<std::string> arguments;
    const int wideSize = MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, nullptr, 0);
    if (wideSize <= 0) return arguments;
    std::vector<WCHAR> wideLine(static_cast<size_t>(wideSize));
    MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, wideLine.data(), wideSize);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(wideLine.data(), &count);
    UniqueLocalMemory owned(wide);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide[i], -1, &argument[0], size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(argument);
    }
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

}  // namespace devudo
