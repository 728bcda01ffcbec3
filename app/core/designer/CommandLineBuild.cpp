/*
 * Builds an installer from a definition set without the window. LoadSetForBuild loads the set and
 * resolves its paths against the set folder. BuildFromSet then checks the inputs, feeds progress
 * and byte counts through the assembly options, runs AssembleInstaller and returns the figures
 * that BuildSummaryLine prints.
 */
#include "app/core/designer/CommandLineBuild.h"

#include <vector>

#include "app/core/designer/DefinitionSet.h"
#include "app/core/designer/InstallerAssembly.h"
#include "common/Errors.h"
#include "common/Stream.h"

namespace devudo {

namespace {

bool HasDrive(const std::string& path) {
    // Only a letter followed by a colon counts as a drive, as in "C:\x" or "c:x".
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

int64_t SizeOf(const std::string& path) { return FileSizeAt(path); }

void RequireFile(const std::string& path, const std::string& what) {
    // The folder test comes first, so a folder is reported as a folder whatever FileExists says of
    // it.
    if (FolderExists(path)) throw Exception(what + " jest folderem, a nie plikiem: " + path);
    if (!FileExists(path)) throw Exception(what + " nie istnieje: " + path);
}

// The set's members that exist: the output must not replace any of them.
std::vector<TBuildInput> SetMembers(const std::string& setPath) {
    std::vector<TBuildInput> members;
    for (const char* ext : kDefinitionMemberExts) {
        const std::string member = DefinitionMemberPath(setPath, ext);
        if (FileExists(member)) members.push_back({"pliku zestawu", member});
    }
    return members;
}

}  // namespace

std::string ResolveWindowsSetPath(const std::string& setFolder, const std::string& path) {
    // Paths that are empty, carry a drive, or start with a backslash or slash stay as written. Any
    // other path is appended to setFolder with no separator added, so "C:\zestaw\" plus "a.txt"
    // gives "C:\zestaw\a.txt".
    if (path.empty() || HasDrive(path) || path[0] == '\\' || path[0] == '/') return path;
    return setFolder + path;
}

TDefinition LoadSetForBuild(const TBuildRequest& request, const TSetPathResolver& resolve) {
    if (!FileExists(request.SetPath)) throw Exception("Plik definicji nie istnieje: " + request.SetPath);
    TDefinition definition;
    LoadDefinitionSet(request.SetPath, definition);
    // An empty banner or licence path means there is none, so it never reaches the resolver.
    if (!definition.BannerPath.empty()) definition.BannerPath = resolve(request.SetFolder, definition.BannerPath);
    if (!definition.LicencePath.empty()) definition.LicencePath = resolve(request.SetFolder, definition.LicencePath);
    for (TFileEntry& file : definition.Files) file.Path = resolve(request.SetFolder, file.Path);
    return definition;
}

// Seconds to two decimals, rounded, by integer arithmetic: the printf family
// would bring its floating-point formatter into the program.
static std::string SecondsText(double seconds) {
    // A zero or negative time gives "0.00". For 1.234 s: 123.4 + 0.5 truncates to 123 hundredths,
    // giving "1.23". For 0.05 s: 5 hundredths, and the ".0" pad gives "0.05".
    const long long hundredths = seconds > 0 ? static_cast<long long>(seconds * 100 + 0.5) : 0;
    const int fraction = static_cast<int>(hundredths % 100);
    return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

std::string SkippedEntryLine(const std::string& path) {
    return "Pominięto " + path + ": to dowiązanie, złącze lub urządzenie, a nie plik ani folder";
}

std::string BuildSummaryLine(const TBuildSummary& summary, double seconds) {
    const std::string time = SecondsText(seconds);
    return summary.OutputPath + ": plików " + std::to_string(summary.Files) + ", bajtów wejścia " +
           std::to_string(summary.BytesIn) + ", bajtów wyjścia " + std::to_string(summary.BytesOut) + ", " + time +
           " s";
}

TBuildSummary BuildFromSet(const TBuildRequest& request, const TSetPathResolver& resolve) {
    TDefinition definition = LoadSetForBuild(request, resolve);
    TBuildSummary summary;
    // Without an output path, the installer goes into the set folder as "inst <Title>.exe".
    summary.OutputPath = request.OutputPath.empty() ? request.SetFolder + "inst " + definition.Title + ".exe"
                                                    : request.OutputPath;
    if (!definition.BannerPath.empty()) {
        RequireFile(definition.BannerPath, "Baner");
        // Banner and licence sizes are counted here, since the Bytes callback reports only the
        // listed files read.
        summary.BytesIn += SizeOf(definition.BannerPath);
    }
    if (!definition.LicencePath.empty()) {
        RequireFile(definition.LicencePath, "Plik licencji");
        summary.BytesIn += SizeOf(definition.LicencePath);
    }
    // A listed folder is read by the build itself, once.
    for (const TFileEntry& file : definition.Files)
        if (!IsFolderEntry(file.Path)) RequireFile(file.Path, "Plik");
    RequireFile(request.ProgramPath, "Program");
    TAssemblyOptions options;
    // The summary tells what was packed: the files counted and read.
    options.Progress = [&](int index, int count, const std::string& name) {
        // Files takes the count from each progress call; when nothing is packed, it keeps its
        // initial value.
        summary.Files = count;
        if (request.Progress) request.Progress(index, count, name);
    };
    int64_t packedBytes = 0;
    // Each call reports the running total, so the last call leaves the bytes read over the whole
    // build; that total is added to BytesIn after assembly.
    options.Bytes = [&packedBytes](int64_t read) { packedBytes = read; };
    options.Skipped = request.Skipped;
    options.ProgramMayBePe32Plus = request.ProgramMayBePe32Plus;
    // The set's own files on disk are handed over so that the output cannot replace any of them.
    options.OtherInputs = SetMembers(request.SetPath);
    AssembleInstaller(definition, request.ProgramPath, summary.OutputPath, options);
    summary.BytesIn += packedBytes;
    // The finished file's size: the program copy, the package and the trailer together.
    summary.BytesOut = SizeOf(summary.OutputPath);
    return summary;
}

}  // namespace devudo
