#pragma once
// Packages as a whole: the structs that hold them, the uninstaller package's
// reader and writer, the installer package's whole reader and start-up's
// reading of either kind's head. The layouts are in container/PackageLayout.h;
// the installation run streams an installer package through
// TInstallerPackageReader, so that file contents go straight to their files.
#include <cstdint>
#include <string>
#include <vector>

#include "container/PackageLayout.h"
#include "container/PackageReader.h"
#include "container/PackageWriter.h"

namespace devudo {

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

}  // namespace devudo
