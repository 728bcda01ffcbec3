// devudo-build: makes an installer from a definition set on Linux, the same
// bytes as "devudo.exe /build" on Windows for the same set and program.
//
//   devudo-build <set> [--stub <devudo.exe>] [-o <installer.exe>] [--drive C=/dir]... [--allow-pe32plus]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/core/designer/BuildProgress.h"
#include "app/core/designer/CommandLineBuild.h"
#include "app/core/ExitCodes.h"
#include "common/Errors.h"
#include "app/cli/Utf8Text.h"
#include "common/FileSystem.h"
#include "common/Stream.h"

namespace {

using devudo::cli::ToUtf8;

using devudo::Exception;
using devudo::PathFromSystem;

const char* const kUsage =
    "Użycie: devudo-build <plik definicji> [--stub <devudo.exe>] [-o <instalka.exe>] [--drive C=/folder]...\n"
    "                    [--allow-pe32plus]\n"
    "  <plik definicji>  dowolny plik zestawu (.fs, .lc, .bt ...)\n"
    "  --stub            program bez pakietu, z którego powstaje instalka\n"
    "                    (domyślnie: $DEVUDO_STUB, devudo.exe obok devudo-build albo program z kompilacji)\n"
    "  -o                plik instalki (domyślnie: \"inst \" + tytuł + \".exe\" obok zestawu)\n"
    "  --drive C=/folder ścieżki \"C:\\...\" z zestawu są brane z tego folderu\n"
    "  --allow-pe32plus  przyjmij też 64-bitowy --stub (PE32+), np. kompilację do testów\n";

// readlink does not terminate its output, so the length n is used. For "/opt/d/devudo-build" the
// result is "/opt/d/". It is empty on failure, which leaves "devudo.exe" relative to the current
// folder.
std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    std::string path(buffer.data(), static_cast<size_t>(n));
    return PathFromSystem(path.substr(0, path.rfind('/') + 1));
}

// Order of preference: the DEVUDO_STUB variable, then devudo.exe beside this program, then the
// path fixed at compile time. Without that last one, the beside path is returned even though no
// file is there.
std::string DefaultStub() {
    if (const char* fromEnvironment = std::getenv("DEVUDO_STUB")) return PathFromSystem(fromEnvironment);
    std::string beside = ProgramFolder() + "devudo.exe";
    if (devudo::FileExists(beside)) return beside;
#ifdef DEVUDO_BUILT_STUB
    return DEVUDO_BUILT_STUB;
#else
    return beside;
#endif
}

std::string Slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Relative paths come from the set's folder with backslashes as separators;
// "C:\..." needs a --drive mapping.
class LinuxResolver {
public:
    explicit LinuxResolver(std::map<char, std::string> drives) : drives_(std::move(drives)) {}
    // With --drive C=/srv/c, "c:\Prog\a.txt" becomes "/srv/c/Prog/a.txt" because the letter is
    // upper-cased. "C:a.txt" also gets a slash added, becoming "/srv/c/a.txt". With set folder
    // "./", "sub\f.txt" becomes "./sub/f.txt". A path starting with "/" is kept as it is.
    std::string operator()(const std::string& setFolder, const std::string& path) const {
        if (path.size() >= 2 && path[1] == ':') {
            char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
            auto mapped = drives_.find(drive);
            if (mapped == drives_.end())
                throw Exception("Ścieżka " + path + " wskazuje dysk " + std::string(1, drive) +
                                ": - podaj --drive " + std::string(1, drive) + "=/folder");
            std::string rest = Slashes(path.substr(2));
            if (!rest.empty() && rest[0] != '/') rest = "/" + rest;
            return mapped->second + rest;
        }
        if (!path.empty() && path[0] == '\\') throw Exception("Ścieżka " + path + " nie wskazuje dysku");
        if (!path.empty() && path[0] == '/') return path;
        return setFolder + Slashes(path);
    }

private:
    std::map<char, std::string> drives_;
};


void Tell(const std::string& reason) { std::fprintf(stderr, "devudo-build: %s\n", ToUtf8(reason).c_str()); }

int BadUsage(const std::string& reason) {
    Tell(reason + "\n" + kUsage);
    return devudo::kExitBadUsage;
}

// Paths inside are Windows-1250 like every other text (the file layer gives
// the file system their UTF-8 form): an argument without such a form is
// refused, naming it, before anything is read or written.
int Build(const std::vector<std::string>& args) {
    devudo::TBuildRequest request;
    std::map<char, std::string> drives;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if ((a == "-o" || a == "--out") && hasValue) {
            request.OutputPath = args[++i];
        } else if (a == "--stub" && hasValue) {
            request.ProgramPath = args[++i];
        } else if (a == "--allow-pe32plus") {
            request.ProgramMayBePe32Plus = true;
        } else if (a == "--drive" && hasValue) {
            std::string mapping = args[++i];
            // Needs a letter, '=' and at least one more character, so "C=" alone is refused.
            if (mapping.size() < 3 || mapping[1] != '=' || !std::isalpha(static_cast<unsigned char>(mapping[0])))
                return BadUsage("zła postać --drive (oczekiwano C=/folder)");
            std::string folder = mapping.substr(2);
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            // A later --drive for the same letter overrides the earlier one.
            drives[static_cast<char>(std::toupper(static_cast<unsigned char>(mapping[0])))] = folder;
        } else if (a == "-h" || a == "--help") {
            std::fputs(ToUtf8(kUsage).c_str(), stdout);
            return devudo::kExitOk;
        } else if (request.SetPath.empty() && !a.empty() && a[0] != '-') {
            request.SetPath = a;
        } else {
            return BadUsage("nieznany parametr: " + a);
        }
    }
    if (request.SetPath.empty()) return BadUsage("brak pliku definicji");
    if (request.ProgramPath.empty()) request.ProgramPath = DefaultStub();
    std::string::size_type slash = request.SetPath.rfind('/');
    // The set folder keeps its trailing slash, or is "./" when the path has no folder part, so a
    // relative path can simply be appended.
    request.SetFolder = slash == std::string::npos ? "./" : request.SetPath.substr(0, slash + 1);

    // The progress line only on a terminal; a pipe or a file gets the summary alone.
    devudo::TBuildProgress progress;
    auto show = [](const std::string& text) {
        std::fputs(ToUtf8(text).c_str(), stdout);
        std::fflush(stdout);
    };
    // Without Progress set, BuildFromSet gets no progress callback, and pipes and files see only
    // skipped entries and the summary.
    if (isatty(STDOUT_FILENO)) {
        request.Progress = [&](int index, int count, const std::string& name) {
            show(progress.Step(index, count, name));
        };
    }
    // The progress line is cleared first so that the skipped-entry line starts on a clean line.
    request.Skipped = [&](const std::string& path) {
        show(progress.Clear());
        show(devudo::SkippedEntryLine(path) + "\n");
    };
    auto start = std::chrono::steady_clock::now();
    try {
        devudo::TBuildSummary summary = devudo::BuildFromSet(request, LinuxResolver(drives));
        show(progress.Clear());
        // The time counts the whole BuildFromSet call, including reading the set.
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s\n", ToUtf8(BuildSummaryLine(summary, seconds)).c_str());
    } catch (const std::exception& error) {
        show(progress.Clear());
        Tell(error.what());
        return devudo::kExitFailed;
    }
    return devudo::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    try {
        // Turning an argument into the program's text can throw EUnrepresentableText before Build
        // runs. Build catches everything else itself.
        for (int i = 1; i < argc; ++i) args.push_back(PathFromSystem(argv[i]));
        return Build(args);
    } catch (const devudo::EUnrepresentableText& refused) {
        Tell(refused.what());
        return devudo::kExitFailed;
    }
}
