#include "app/startup/BuildMode.h"

#include <windows.h>

#include "app/startup/ConsoleOutput.h"
#include "app/core/designer/BuildProgress.h"
#include "app/core/designer/CommandLineBuild.h"
#include "app/core/ExitCodes.h"
#include "app/core/startup/ProgramArguments.h"
#include "common/Errors.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kBuildModeUsage = "Użycie: devudo.exe /build <plik definicji> [/out <instalka.exe>]";

// The current folder may have no Windows-1250 form: then the path, written
// where the user asked, is refused (EUnrepresentableText) and the build fails
// with that message.
std::string FullPath(const std::string& path) {
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD room = sizeof(buffer) / sizeof(buffer[0]);
    const DWORD length = GetFullPathNameW(Widen(path).c_str(), room, buffer, nullptr);
    return length > 0 && length < room ? Narrow(WideStringView(buffer, length)) : path;
}

}  // namespace

bool RunBuildIfAsked(const std::string& exePath, const std::vector<std::string>& arguments, int& exitCode) {
    TBuildArguments build = ParseBuildArguments(arguments);
    if (!build.Build) return false;
    TConsole console;
    if (!build.Error.empty()) {
        console.ErrorLine(build.Error);
        console.ErrorLine(kBuildModeUsage);
        exitCode = kExitBadUsage;
        return true;
    }
    TBuildRequest request;
    try {
        request.SetPath = FullPath(build.SetPath);
        request.OutputPath = build.OutputPath.empty() ? "" : FullPath(build.OutputPath);
    } catch (const EUnrepresentableText& error) {
        console.ErrorLine(error.what());
        exitCode = kExitFailed;
        return true;
    }
    request.SetFolder = ExtractFilePath(request.SetPath);
    request.ProgramPath = exePath;
    // The running program itself: a 64-bit build of it (made for tests) builds too.
    request.ProgramMayBePe32Plus = true;
    // The progress line only where a person watches; a pipe or a file gets
    // the summary alone.
    TBuildProgress progress;
    if (console.OutputIsTerminal()) {
        request.Progress = [&](int index, int count, const std::string& name) {
            console.Write(progress.Step(index, count, name));
        };
    }
    request.Skipped = [&](const std::string& path) {
        console.Write(progress.Clear());
        console.Line(SkippedEntryLine(path));
    };
    DWORD start = GetTickCount();
    try {
        TBuildSummary summary = BuildFromSet(request, ResolveWindowsSetPath);
        console.Write(progress.Clear());
        console.Line(BuildSummaryLine(summary, (GetTickCount() - start) / 1000.0));
        exitCode = kExitOk;
    } catch (const std::exception& error) {
        console.Write(progress.Clear());
        console.ErrorLine(error.what());
        exitCode = kExitFailed;
    }
    return true;
}

}  // namespace devudo
