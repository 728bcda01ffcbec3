// devudo-inspect: shows what an installer or uninstaller carries (its package
// kind, title, files and texts, or its uninstall record), in UTF-8.
//
//   devudo-inspect <program.exe>

#include <cstdio>
#include <string>

#include "app/cli/Utf8Text.h"
#include "app/core/ExitCodes.h"
#include "common/FileSystem.h"
#include "common/Stream.h"
#include "container/Package.h"
#include "container/AppendedPackage.h"
#include "container/Payload.h"

namespace {

using devudo::cli::ToUtf8;


// Texts keep their CR LF line ends in the package; a terminal wants LF.
std::string Text(const std::string& ansi) {
    std::string text = ToUtf8(ansi);
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs(ToUtf8("Użycie: devudo-inspect <program.exe>\n").c_str(), stderr);
        return devudo::kExitBadUsage;
    }
    try {
        devudo::TPayload payload(devudo::PathFromSystem(argv[1]));
        if (!payload.HasPayload()) {
            std::printf("%s: bez pakietu (projektant)\n", argv[1]);
            return devudo::kExitOk;
        }
        devudo::TAppendedPackage packageFile(payload);
        // The head tells the kind and holds an uninstaller package whole.
        devudo::TPackageHead head;
        devudo::PackageReader headReader = packageFile.Reader();
        devudo::ReadPackageHead(headReader, head);
        const int32_t kind = head.Kind;
        // Built in the program's code page, turned into UTF-8 once.
        std::string out;
        if (kind == devudo::kUninstallerPackageKind) {
            const devudo::TUninstallerPackage& package = head.Uninstaller;
            out = "deinstalator: " + package.Title + "\n--- zapis deinstalacji ---\n" + package.Record;
        } else if (kind == devudo::kInstallerPackageKind) {
            devudo::PackageReader reader = packageFile.Reader();
            devudo::TInstallerPackage package = devudo::ReadInstallerPackage(reader);
            out = "instalka: " + package.Title + "\nmaster root: " + package.MasterRoot + "\nskrót: " +
                  package.ShortcutName + "\nbaner: " + std::to_string(package.Banner.size()) +
                  " B, licencja: " + std::to_string(package.Licence.size()) + " B\n";
            for (const devudo::TPackageFile& file : package.Files)
                out += "plik: " + file.Name + " (" + std::to_string(file.Contents.size()) + " B)" +
                       (file.IsStartMenuEntry() ? " [menu Start]" : "") + "\n";
            out += "--- rejestr ---\n" + package.RegistryText + "--- komendy ---\n" + package.Commands +
                   "\n--- komendy deinstalatora ---\n" + package.UninstallCommands + "\n";
        } else {
            out = "nieznany rodzaj pakietu: " + std::to_string(kind) + "\n";
        }
        std::fputs(Text(out).c_str(), stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "devudo-inspect: %s\n", ToUtf8(error.what()).c_str());
        return devudo::kExitFailed;
    }
    return devudo::kExitOk;
}
