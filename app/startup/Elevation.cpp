#include "app/startup/Elevation.h"

#include "app/core/ExitCodes.h"
#include "app/core/startup/ElevationRelaunch.h"
#include "app/core/startup/ProgramArguments.h"
#include "app/installer/InstallFolder.h"
#include "app/startup/ConsoleOutput.h"
#include "app/startup/OutputChannel.h"
#include "app/startup/StartUpState.h"
#include "common/Errors.h"
#include "shell/WinHandles.h"

namespace devudo {

const char* const kElevationRefusedText =
    "Ten program wymaga uprawnień administratora, a nie zostały one przyznane. Nic nie zostało zmienione.";

namespace {

bool TokenIsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueHandle owned(token);
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) return false;
    return elevation.TokenIsElevated != 0;
}

std::string CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::string folder(needed, '\0');
    const DWORD length = needed > 0 ? GetCurrentDirectoryA(needed, &folder[0]) : 0;
    return length > 0 && length < needed ? folder.substr(0, length) : std::string();
}

// The arguments as given, but a /D= folder that depends on the current
// folder made absolute here, where the user meant it.
std::string ArgumentsForCopy(const TStartUpState& state) {
    if (!state.Switches.HasFolder) return state.Tail;
    return WithSilentFolder(state.Tail, state.Switches, AbsoluteFolder(state.Switches.Folder));
}

// Starts the program elevated, relays what it prints and waits for it; its exit code.
int RunElevatedCopy(const TStartUpState& state) {
    // The shell's verbs may be carried out by COM objects.
    ComInitialization com;
    TOutputChannel channel;
    const std::string folder = CurrentFolder();
    const std::string parameters = RelaunchParameters(channel.Name(), folder, ArgumentsForCopy(state));
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "runas";
    info.lpFile = state.ExePath.c_str();
    info.lpParameters = parameters.c_str();
    // Windows ignores it for "runas"; the copy goes there itself.
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ElevationHooks().ShellExecuteEx(&info)) {
        const DWORD error = GetLastError();
        if (error == ERROR_CANCELLED) throw Exception(kElevationRefusedText);
        throw Exception("Nie mogę uruchomić programu z uprawnieniami administratora: " + state.ExePath + " (błąd " +
                        std::to_string(error) + ")");
    }
    if (info.hProcess == nullptr)
        throw Exception("Nie mogę zaczekać na program uruchomiony z uprawnieniami administratora: " + state.ExePath);
    UniqueHandle process(info.hProcess);
    channel.RelayUntilEnd(process.Get());
    DWORD code = kExitFailed;
    if (!GetExitCodeProcess(process.Get(), &code)) code = kExitFailed;
    return static_cast<int>(code);
}

}  // namespace

TElevationHooks& ElevationHooks() {
    static TElevationHooks hooks{TokenIsElevated, ShellExecuteExA};
    return hooks;
}

bool RunElevatedIfNeeded(const TStartUpState& state, int& exitCode) {
    const TPackageRole role = state.Package.Role;
    const bool elevatedRole = role != TPackageRole::None && role != TPackageRole::Damaged;
    const TElevationStep step = ElevationStep(elevatedRole, ElevationHooks().ProcessIsElevated(), state.Relaunch.Relaunched);
    if (step == TElevationStep::GoOn) return false;
    try {
        exitCode = RunElevatedCopy(state);
    } catch (const Exception& error) {
        if (!state.Switches.Silent) throw;
        TConsole console;
        console.ErrorLine(error.what());
        exitCode = kExitFailed;
    }
    return true;
}

bool TakeOverCallerSetting(const TStartUpState& state) {
    if (!state.Relaunch.Channel.empty()) {
        UniqueHandle channel = OpenOutputChannel(state.Relaunch.Channel);
        if (channel) RelayConsoleTo(std::move(channel));
    }
    return state.Relaunch.Folder.empty() || SetCurrentDirectoryA(state.Relaunch.Folder.c_str());
}

}  // namespace devudo
