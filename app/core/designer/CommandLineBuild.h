#pragma once
// The command-line build: a definition set turned into an installer without a
// window, the same bytes as the designer's "Utwórz instalkę" for the same set.
// Shared by the program's /build switch and the native builder.
#include <cstdint>
#include <functional>
#include <string>

#include "app/core/designer/Definition.h"
#include "app/core/designer/InstallerAssembly.h"

namespace devudo {

// Turns a path written in a set into one usable here, given the set's folder
// (with its trailing separator); throws Exception when it cannot.
using TSetPathResolver = std::function<std::string(const std::string& setFolder, const std::string& path)>;

// Windows: relative paths are taken from the set's folder; paths with a drive,
// or starting with a backslash or slash, stay as they are.
std::string ResolveWindowsSetPath(const std::string& setFolder, const std::string& path);

struct TBuildSummary {
    std::string OutputPath;
    int Files = 0;
    int64_t BytesIn = 0;   // bytes of the shipped files, banner and licence
    int64_t BytesOut = 0;  // size of the installer written
};

struct TBuildRequest {
    std::string SetPath;      // any member of the set; must exist
    std::string OutputPath;   // empty: "inst " + title + ".exe" in the set's folder
    std::string ProgramPath;  // the program the installer is made from
    bool ProgramMayBePe32Plus = false;  // see InstallerProgramFault
    std::string SetFolder;    // the set's folder with its trailing separator
    TAssemblyProgress Progress;  // told of each file as it is compressed; may be empty
    TSkippedEntry Skipped;       // told of each link or junction in a listed folder; may be empty
};

// Loads the set as the designer loads it and resolves the paths it names.
TDefinition LoadSetForBuild(const TBuildRequest& request, const TSetPathResolver& resolve);
// The builders' line for an entry of a listed folder that is not packed.
std::string SkippedEntryLine(const std::string& path);
// "<output>: plików N, bajtów wejścia N, bajtów wyjścia N, S s"
std::string BuildSummaryLine(const TBuildSummary& summary, double seconds);

// Builds the installer; throws with a one-line reason on any failure. The
// output is none of the build's inputs, the members of the set included, and
// a failure leaves a file standing there as it was (see AssembleInstaller).
TBuildSummary BuildFromSet(const TBuildRequest& request, const TSetPathResolver& resolve);

}  // namespace devudo
