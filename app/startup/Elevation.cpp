/*
 * Decides whether this run needs administrator rights. If it does, the same program is started
 * again with the shell's runas verb, and this process relays the copy's output and takes its exit
 * code. ChooseInstallScope may first turn an interactive installer into a current user's one.
 * RunElevatedIfNeeded then combines AsksForRights, the token check and the relaunch flag through
 * ElevationStep. On the copy's side, TakeOverCallerSetting hooks the console to the caller's
 * channel and enters the caller's folder.
 */
#include "app/startup/Elevation.h"

#include "app/core/ExitCodes.h"
#include "app/core/startup/ElevationRelaunch.h"
#include "app/core/startup/ProgramArguments.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "app/installer/InstallFolder.h"
#include "app/startup/ConsoleOutput.h"
#include "app/startup/OutputChannel.h"
#include "app/startup/StartUpState.h"
#include "common/Errors.h"
#include "dialogs/mojeDialog.h"
#include "shell/PathNames.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

const char* const kElevationRefusedText =
    "Ten program wymaga uprawnień administratora, a nie zostały one przyznane. Nic nie zostało zmienione.";

namespace {

bool TokenIsElevated() {
    HANDLE token = nullptr;
    // A process whose token cannot be opened counts as not elevated.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueHandle owned(token);
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) return false;
    return elevation.TokenIsElevated != 0;
}

// Handed to the copy in its arguments: the short form when the folder has no
// Windows-1250 form.
std::string CurrentFolder() {
    // The first call returns the size including the terminating null. A second call that returns
    // zero or at least that size gets no folder, and an empty string is returned.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    WideString folder(needed, L'\0');
    const DWORD length = needed > 0 ? GetCurrentDirectoryW(needed, &folder[0]) : 0;
    if (length == 0 || length >= needed) return std::string();
    folder.resize(length);
    return NarrowPathOrShortForm(folder);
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
    // The channel's name and the folder travel in the copy's arguments, because the copy cannot
    // inherit either from this process.
    const std::string parameters = RelaunchParameters(channel.Name(), folder, ArgumentsForCopy(state));
    const WideString file = Widen(state.ExePath), wideParameters = Widen(parameters), wideFolder = Widen(folder);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = wideParameters.c_str();
    // Windows ignores it for "runas"; the copy goes there itself.
    info.lpDirectory = wideFolder.c_str();
    info.nShow = SW_SHOWNORMAL;
    // Goes through the hook. NOCLOSEPROCESS yields hProcess for the wait below, and FLAG_NO_UI
    // keeps the shell from showing its own error box.
    if (!ElevationHooks().ShellExecuteEx(&info)) {
        const DWORD error = GetLastError();
        // ERROR_CANCELLED, a declined prompt, gives kElevationRefusedText; any other code is named
        // by number in the message.
        if (error == ERROR_CANCELLED) throw Exception(kElevationRefusedText);
        throw Exception("Nie mogę uruchomić programu z uprawnieniami administratora: " + state.ExePath + " (błąd " +
                        std::to_string(error) + ")");
    }
    if (info.hProcess == nullptr)
        throw Exception("Nie mogę zaczekać na program uruchomiony z uprawnieniami administratora: " + state.ExePath);
    UniqueHandle process(info.hProcess);
    channel.RelayUntilEnd(process.Get());
    // An exit code that cannot be read counts as a failed run.
    DWORD code = kExitFailed;
    if (!GetExitCodeProcess(process.Get(), &code)) code = kExitFailed;
    return static_cast<int>(code);
}

// A current user's installer, and the uninstaller of a current user's
// installation, ask for no rights; every other role that carries a package does.
bool AsksForRights(const TStartUpState& state) {
    const TPackageRole role = state.Package.Role;
    // No package, or a damaged one, never asks for rights.
    if (role == TPackageRole::None || role == TPackageRole::Damaged) return false;
    if (role == TPackageRole::Installer) return !state.Switches.CurrentUser;
    if (role != TPackageRole::Uninstaller) return true;
    const TUninstallerPackage& uninstaller = state.Package.Head.Uninstaller;
    // An uninstaller asks only when the scope recorded for its installation is all users.
    return RecordedInstallScope(SplitRecordText(uninstaller.Record), uninstaller.Title) == TInstallScope::AllUsers;
}

std::string InstallScopeQuestion(const std::string& title) {
    return "Zainstalować program „" + title +
           "” dla wszystkich użytkowników tego komputera? „Tak” wymaga uprawnień administratora, „Nie” instaluje "
           "go tylko dla Ciebie.";
}

}  // namespace

TElevationHooks& ElevationHooks() {
    static TElevationHooks hooks{TokenIsElevated, ShellExecuteExW};
    return hooks;
}

bool ChooseInstallScope(TStartUpState& state, int& exitCode) {
    const TSilentArguments& switches = state.Switches;
    // Only an installer with its window and without /CURRENTUSER gets the question.
    if (state.Package.Role != TPackageRole::Installer || switches.Silent || switches.CurrentUser) return true;
    // A relaunched copy, or a process that already has the rights, is not asked again.
    if (state.Relaunch.Relaunched || ElevationHooks().ProcessIsElevated()) return true;
    switch (ShowMessageDialog(InstallScopeQuestion(state.Package.Head.Installer.Title), MessageKind::confirmation,
                              {ButtonKind::Yes, ButtonKind::No, ButtonKind::Cancel}, 0)) {
    case mrYes:
        return true;
    case mrNo:
        // With CurrentUser set, AsksForRights returns false for the installer, so
        // RunElevatedIfNeeded goes on in this process.
        state.Switches.CurrentUser = true;
        return true;
    // Cancel, closing the box, or any other result ends the run as cancelled.
    default:
        exitCode = kExitCancelled;
        return false;
    }
}

bool RunElevatedIfNeeded(const TStartUpState& state, int& exitCode) {
    const TElevationStep step =
        ElevationStep(AsksForRights(state), ElevationHooks().ProcessIsElevated(), state.Relaunch.Relaunched);
    if (step == TElevationStep::GoOn) return false;
    try {
        exitCode = RunElevatedCopy(state);
    } catch (const Exception& error) {
        // With a window, the exception goes on to the caller; only /S turns it into an error line
        // and the failed exit code.
        if (!state.Switches.Silent) throw;
        TConsole console;
        console.ErrorLine(error.what());
        exitCode = kExitFailed;
    }
    return true;
}

bool TakeOverCallerSetting(const TStartUpState& state) {
    // The channel is taken before the folder, so any output after this call reaches the waiting
    // caller. A channel that cannot be opened leaves the console on this process's own handles.
    if (!state.Relaunch.Channel.empty()) {
        UniqueHandle channel = OpenOutputChannel(state.Relaunch.Channel);
        if (channel) RelayConsoleTo(std::move(channel));
    }
    // When no folder was handed on, there is nothing to enter, and the call succeeds.
    return state.Relaunch.Folder.empty() || SetCurrentDirectoryW(Widen(state.Relaunch.Folder).c_str());
}

}  // namespace devudo
