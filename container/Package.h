#pragma once
// The two package layouts, field by field.
//
// Installer package (kind 1): kind, title (text), master root (text), banner
// (blob), licence (blob), shortcut name (text), file count (int32), the file
// entries - name (text), Start-menu flag (int32), contents (blob) - then the
// registry text, the install commands and the uninstall commands (blobs).
// Uninstaller package (kind 0): kind, title (text), uninstall record (blob).
// Nothing follows the last field; bytes there are not read.
//
// Whole packages travel through the structs below; the installation run reads
// an installer package front to back with the streaming functions, so that
// file contents go straight to their files.
#include <cstdint>
#include <string>
#include <vector>

#include "container/PackageReader.h"
#include "container/PackageWriter.h"

namespace devudo {

constexpr int32_t kUninstallerPackageKind = 0;
constexpr int32_t kInstallerPackageKind = 1;

// Field names, as error messages show them.
namespace field {
extern const char* const Kind;               // "rodzaj pakietu"
extern const char* const Title;              // "tytuł"
extern const char* const MasterRoot;         // "master root"
extern const char* const Banner;             // "baner"
extern const char* const Licence;            // "licencja"
extern const char* const ShortcutName;       // "nazwa skrótu"
extern const char* const FileCount;          // "liczba plików"
extern const char* const RegistryText;       // "wpisy rejestru"
extern const char* const Commands;           // "komendy"
extern const char* const UninstallCommands;  // "komendy deinstalatora"
extern const char* const Record;             // "zapis deinstalacji"
// "plik N: nazwa", "plik N: znacznik menu Start", "plik N: zawartość"; N from 1.
std::string FileName(int32_t index);
std::string FileStartMenuFlag(int32_t index);
std::string FileContents(int32_t index);
}  // namespace field

struct TPackageFileHead {
    std::string Name;           // bare file name
    int32_t StartMenuFlag = 0;  // 1: marked for the Start menu
    // Only the value 1 marks a file; any other value leaves it unmarked.
    bool IsStartMenuEntry() const { return StartMenuFlag == 1; }
};

struct TPackageFile : TPackageFileHead {
    std::string Contents;
};

// What start-up shows of an installer package. Banner and licence are the
// inflated bytes (a BMP file; RTF or plain text), empty when absent.
struct TInstallerHead {
    std::string Title;
    std::string MasterRoot;
    std::string Banner;
    std::string Licence;
    std::string ShortcutName;  // empty: no shortcuts
};

struct TInstallerPackage : TInstallerHead {
    std::vector<TPackageFile> Files;  // the first is the desktop shortcut's target
    std::string RegistryText;
    std::string Commands;
    std::string UninstallCommands;
};

struct TUninstallerPackage {
    std::string Title;
    std::string Record;
};

bool operator==(const TPackageFile& a, const TPackageFile& b);
bool operator==(const TInstallerPackage& a, const TInstallerPackage& b);
bool operator==(const TUninstallerPackage& a, const TUninstallerPackage& b);

// Whole packages, kind included. The readers refuse another kind
// (EPackageError naming "rodzaj pakietu").
void WriteInstallerPackage(PackageWriter& writer, const TInstallerPackage& package);
TInstallerPackage ReadInstallerPackage(PackageReader& reader);
void WriteUninstallerPackage(PackageWriter& writer, const TUninstallerPackage& package);
TUninstallerPackage ReadUninstallerPackage(PackageReader& reader);

// Start-up: the kind, then for kind 1 the installer's head and for kind 0 the
// title and record; any other kind reads nothing more. A banner or licence
// whose count is 0 or below is passed over: nothing is read for it. The head
// is filled field by field, so after a failure it holds what came before.
struct TPackageHead {
    int32_t Kind = -1;
    TInstallerHead Installer;
    TUninstallerPackage Uninstaller;
};
void ReadPackageHead(PackageReader& reader, TPackageHead& head);

// The installation run, front to back. From the package start: kind (must be
// 1), title, master root, banner and licence are passed over (their counts
// checked); returns the shortcut name.
std::string SkipInstallerHead(PackageReader& reader);
// The file count, refused when negative or when the package cannot hold that
// many entries.
int32_t ReadFileCount(PackageReader& reader);
// Entry `index` (from 1): its name and flag; then exactly one of the two
// calls below for its contents.
TPackageFileHead ReadFileHead(PackageReader& reader, int32_t index);
void ExtractFileContents(PackageReader& reader, int32_t index, const std::string& targetPath);
void SkipFileContents(PackageReader& reader, int32_t index);
// The three texts behind the file entries, in this order.
std::string ReadRegistryText(PackageReader& reader);
std::string ReadCommands(PackageReader& reader);
std::string ReadUninstallCommands(PackageReader& reader);

}  // namespace devudo
