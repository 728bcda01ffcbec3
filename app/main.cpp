// Program entry: the same executable is designer, installer and uninstaller.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include "shell/WideText.h"
#include <vector>

#include "app/core/ExitCodes.h"
#include "app/core/run/RunLog.h"
#include "app/ui/Application.h"
#include "app/startup/BuildMode.h"
#include "app/startup/ConsoleOutput.h"
#include "app/startup/Elevation.h"
#include "app/startup/EnvironmentExit.h"
#include "app/startup/RequestedRunLog.h"
#include "app/startup/SafeLibraries.h"
#include "app/startup/SilentMode.h"
#include "app/startup/StartUpState.h"
#include "app/Unit1.h"
#include "app/installer/InstallerPages.h"
#include "common/Errors.h"
#include "environment/RuntimeEnvironment.h"
#include "shell/FileOperations.h"
#include "shell/WinHandles.h"

namespace {

int RunMessageLoop(HWND mainWindow) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and arrow keys move between the controls of the main window.
        if (IsWindow(mainWindow) && IsDialogMessageW(mainWindow, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunWindow(devudo::TStartUpState& state, int showCommand) {
    // The windows' folder browser, rich edits and shortcuts want COM on this
    // thread. Only the window needs it from the start: under Wine its
    // apartment's hidden window brings up a whole desktop process, a cost the
    // command-line build and the silent runs do not pay unless they make links.
    devudo::ComInitialization com;
    devudo::LoadUiLibraries();
    devudo::TForm1 form(state.ExePath, state.Arguments, std::move(state.Package));
    if (state.Switches.CurrentUser) form.Installer().InstallForCurrentUser();
    form.Show(showCommand);
    return RunMessageLoop(form.Handle());
}

// A program that cannot go on: the reason on the error stream for /S, else in
// the error box.
int EndWith(const devudo::TStartUpState& state, const std::string& reason, int exitCode) {
    if (state.Switches.Silent) {
        devudo::TConsole().ErrorLine(reason);
    } else {
        devudo::ProcessRunLog().Line(reason);
        devudo::Application().ShowException(devudo::Exception(reason));
    }
    return exitCode;
}

int EndWithFailure(const devudo::TStartUpState& state, const std::string& reason) {
    return EndWith(state, reason, devudo::kExitFailed);
}

int RunProgram(devudo::TStartUpState& state, int showCommand) {
    if (!state.RefusedArgument.empty()) return EndWith(state, state.RefusedArgument, devudo::kExitBadUsage);
    // Only a file without a trailer is the designer: a package that is there
    // but cannot be read is a damaged program, whatever was asked.
    if (state.Package.Role == devudo::TPackageRole::Damaged) {
        // No copy runs after this one: the log asked for is this process's.
        devudo::OpenRequestedRunLog(state);
        return EndWithFailure(state, state.Package.Damage);
    }
    int exitCode = devudo::kExitOk;
    // Without rights, an installer with its window asks whose installation it is first.
    if (!devudo::ChooseInstallScope(state, exitCode)) return exitCode;
    // An elevated copy does the work, and keeps the log if one is asked for.
    if (devudo::RunElevatedIfNeeded(state, exitCode)) return exitCode;
    // A log that cannot be made stops the run before anything is written.
    const std::string logRefused = devudo::OpenRequestedRunLog(state);
    if (!logRefused.empty()) return EndWith(state, logRefused, devudo::kExitBadUsage);
    if (devudo::RunSilentIfAsked(state, exitCode)) return exitCode;
    // The designer's command-line build: only a bare program builds.
    if (state.Package.Role == devudo::TPackageRole::None && !state.Arguments.empty() &&
        devudo::RunBuildIfAsked(state.ExePath, state.Arguments, exitCode))
        return exitCode;
    return RunWindow(state, showCommand);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    // First of all: DLLs come from the system folder only, never from the
    // folder the installer was started from.
    devudo::RestrictDllSearchToSystem();
    devudo::TStartUpState state;
    try {
        state = devudo::ReadStartUpState(devudo::ProgramFilePath(), devudo::WideString(GetCommandLineW()));
    } catch (const devudo::EUnrepresentableText& error) {
        // The program's own path has no Windows-1250 form, nor a short one.
        devudo::Application().ShowException(error);
        return devudo::kExitFailed;
    }
    // An elevated copy starts elsewhere (the system folder) and without the
    // caller's streams: it takes over the caller's before anything else.
    const bool inCallersFolder = devudo::TakeOverCallerSetting(state);
    devudo::RuntimeEnvironment().StartUp(state.ExePath);
    // Installers and uninstallers leave no data folder of their own behind;
    // the designer keeps its own. Decided now: by the exit an uninstaller's
    // file has gone.
    devudo::RuntimeEnvironment().SetLeaveNoTrace(state.Package.CarriesPackage());
    int exitCode = devudo::kExitOk;
    try {
        exitCode = inCallersFolder ? RunProgram(state, showCommand)
                                   : EndWithFailure(state, "Nie mogę przejść do folderu " + state.Relaunch.Folder);
    } catch (...) {
        devudo::Application().HandleCurrentException();
        exitCode = devudo::kExitFailed;
    }
    devudo::CloseRunLog(exitCode);
    devudo::ShutDownEnvironment(devudo::RuntimeEnvironment());
    return exitCode;
}
