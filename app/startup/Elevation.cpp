#include "app/startup/Elevation.h"

#include "app/core/ElevationRelaunch.h"
#include "app/core/ProgramArguments.h"
#include "app/startup/ConsoleOutput.h"
#include "common/Errors.h"
#include "container/Payload.h"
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

// A package that cannot be read still means an installer or uninstaller; only
// a file with no trailer at all is the designer.
bool CarriesPackage(const std::string& exePath) {
    try {
        return TPayload(exePath).HasPayload();
    } catch (const std::exception&) {
        return true;
    }
}

// Starts the program elevated and waits for it; its exit code.
int RunElevatedCopy(const std::string& exePath, const std::string& parameters) {
    // The shell's verbs may be carried out by COM objects.
    ComInitialization com;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "runas";
    info.lpFile = exePath.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ElevationHooks().ShellExecuteEx(&info)) {
        const DWORD error = GetLastError();
        if (error == ERROR_CANCELLED) throw Exception(kElevationRefusedText);
        throw Exception("Nie mogę uruchomić programu z uprawnieniami administratora: " + exePath + " (błąd " +
                        std::to_string(error) + ")");
    }
    if (info.hProcess == nullptr)
        throw Exception("Nie mogę zaczekać na program uruchomiony z uprawnieniami administratora: " + exePath);
    UniqueHandle process(info.hProcess);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD code = kExitFailed;
    if (!GetExitCodeProcess(process.Get(), &code)) code = kExitFailed;
    return static_cast<int>(code);
}

}  // namespace

TElevationHooks& ElevationHooks() {
    static TElevationHooks hooks{TokenIsElevated, ShellExecuteExA};
    return hooks;
}

bool RunElevatedIfNeeded(const std::string& exePath, const std::string& commandLine, int& exitCode) {
    const TElevationStep step =
        ElevationStep(CarriesPackage(exePath), ElevationHooks().ProcessIsElevated(), CarriesRelaunchMarker(commandLine));
    if (step == TElevationStep::GoOn) return false;
    try {
        exitCode = RunElevatedCopy(exePath, RelaunchParameters(commandLine));
    } catch (const Exception& error) {
        if (!ParseSilentArguments(ArgumentsTail(commandLine)).Silent) throw;
        TConsole console;
        console.ErrorLine(error.what());
        exitCode = kExitFailed;
    }
    return true;
}

}  // namespace devudo
