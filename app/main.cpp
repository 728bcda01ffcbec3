// Program entry: the same executable is designer, installer and uninstaller.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/core/ElevationRelaunch.h"
#include "app/ui/Application.h"
#include "app/startup/BuildMode.h"
#include "app/startup/Elevation.h"
#include "app/startup/SafeLibraries.h"
#include "app/startup/SilentMode.h"
#include "app/Unit1.h"
#include "container/Payload.h"
#include "environment/RuntimeEnvironment.h"
#include "shell/WinHandles.h"

namespace {

// The arguments as given, split; the marker of an elevated relaunch is not one of them.
std::vector<std::string> CommandLineArguments(bool relaunched) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    devudo::UniqueLocalMemory owned(wide);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide[i], -1, &argument[0], size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(argument);
    }
    if (relaunched && !arguments.empty() && arguments.front() == devudo::kElevatedRelaunchMarker)
        arguments.erase(arguments.begin());
    return arguments;
}

int RunMessageLoop(HWND mainWindow) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Tab and arrow keys move between the controls of the main window.
        if (IsWindow(mainWindow) && IsDialogMessageA(mainWindow, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

// The designer's command-line build: only a bare program (no package) builds.
bool RunDesignerBuild(const std::string& exePath, const std::vector<std::string>& arguments, int& exitCode) {
    if (arguments.empty() || devudo::TPayload(exePath).HasPayload()) return false;
    return devudo::RunBuildIfAsked(exePath, arguments, exitCode);
}

int RunWindow(const std::string& exePath, std::vector<std::string> arguments, int showCommand) {
    // The windows' folder browser, rich edits and shortcuts want COM on this
    // thread. Only the window needs it from the start: under Wine its
    // apartment's hidden window brings up a whole desktop process, a cost the
    // command-line build and the silent runs do not pay unless they make links.
    devudo::ComInitialization com;
    devudo::LoadUiLibraries();
    devudo::TForm1 form(exePath, std::move(arguments));
    form.Show(showCommand);
    return RunMessageLoop(form.Handle());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    // First of all: DLLs come from the system folder only, never from the
    // folder the installer was started from.
    devudo::RestrictDllSearchToSystem();
    const std::string exePath = devudo::Application().ExeName();
    devudo::RuntimeEnvironment().StartUp(exePath);
    // Installers and uninstallers leave no data folder of their own behind;
    // the designer keeps its own. Decided now: by the exit an uninstaller's
    // file has gone.
    try {
        devudo::RuntimeEnvironment().SetLeaveNoTrace(devudo::TPayload(exePath).HasPayload());
    } catch (const std::exception&) {
        // A program file that cannot be read: keep what the designer keeps.
    }
    int exitCode = 0;
    try {
        const std::string commandLine = GetCommandLineA();
        if (!devudo::RunElevatedIfNeeded(exePath, commandLine, exitCode)) {
            std::vector<std::string> arguments = CommandLineArguments(devudo::CarriesRelaunchMarker(commandLine));
            if (!devudo::RunSilentIfAsked(exePath, devudo::WithoutRelaunchMarker(commandLine), exitCode) &&
                !RunDesignerBuild(exePath, arguments, exitCode))
                exitCode = RunWindow(exePath, std::move(arguments), showCommand);
        }
    } catch (...) {
        devudo::Application().HandleCurrentException();
        exitCode = 1;
    }
    devudo::RuntimeEnvironment().ShutDown();
    return exitCode;
}
