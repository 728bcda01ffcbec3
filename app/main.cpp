// Program entry: the same executable is designer, installer and uninstaller.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/SafeLibraries.h"
#include "app/Unit1.h"
#include "shell/WinHandles.h"

namespace {

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide[i], -1, &argument[0], size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(argument);
    }
    LocalFree(wide);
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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    // First of all: DLLs come from the system folder only, never from the
    // folder the installer was started from.
    devudo::RestrictDllSearchToSystem();
    devudo::ComInitialization com;
    devudo::LoadUiLibraries();

    int exitCode = 0;
    try {
        devudo::TForm1 form(devudo::Application().ExeName(), CommandLineArguments());
        form.Show(showCommand);
        exitCode = RunMessageLoop(form.Handle());
    } catch (...) {
        devudo::Application().HandleCurrentException();
        exitCode = 1;
    }
    return exitCode;
}
