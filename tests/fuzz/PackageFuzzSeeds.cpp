// Writes a few valid packages into a folder, as the fuzzer's starting corpus.
#include <cstdio>
#include <string>

#include "common/Blob.h"
#include "container/Package.h"
#include "support/InstallerPackageWriting.h"

using namespace devudo;

// Takes exactly one argument, the corpus folder, and writes three seeds into it: a filled
// installer, an empty installer and an uninstaller.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";

    TInstallerPackage installer;
    installer.Title = "Vostrel";
    installer.MasterRoot = "Tarvelo\\Vostrel";
    installer.Banner = "BM banner";
    installer.Licence = "{\\rtf1 licence}";
    installer.ShortcutName = "Vostrel";
    TPackageFile a;
    a.Name = "a.exe";
    a.StartMenuFlag = 1;
    a.Contents = std::string(300, 'a');
    TPackageFile empty;
    empty.Name = "empty.txt";
    // The second file is left without contents, so the seed holds a zero-length file beside the
    // 300-byte one.
    installer.Files = {a, empty};
    installer.RegistryText = "HKEY_CURRENT_USER\\Software\\T=v\r\n";
    installer.Commands = "<root>a.exe";
    installer.UninstallCommands = "del x";
    TUninstallerPackage uninstaller{"Vostrel", "[pliki programu]\r\nC:\\a.exe\r\n"};

    // One stream and writer serve all three packages; the stream is cleared after each file is
    // written so the next package does not follow the previous bytes.
    TMemoryStream s;
    PackageWriter writer(s);
    WriteInstallerPackage(writer, installer);
    StringToFile(s.Bytes(), dir + "installer.bin");
    s.Clear();
    // A default-constructed installer gives a seed with every field empty.
    WriteInstallerPackage(writer, TInstallerPackage());
    StringToFile(s.Bytes(), dir + "installer-empty.bin");
    s.Clear();
    WriteUninstallerPackage(writer, uninstaller);
    StringToFile(s.Bytes(), dir + "uninstaller.bin");
    return 0;
}
