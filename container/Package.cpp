/*
 * Compares, writes and reads whole packages, and reads the head that start-up shows. The installer
 * package is read through a TInstallerPackageReader whose field order chooses which member each
 * value fills, so reading follows the layout without naming positions. The uninstaller package is
 * short and fixed, so it is written and read directly with its field names. ReadPackageHead reads
 * the kind, then stops the installer walk at the file count, leaving everything from there on
 * unread.
 */
#include "container/Package.h"

#include "container/InstallerPackageReader.h"

namespace devudo {

namespace {

// The uninstaller package behind its kind, filled field by field.
void ReadUninstallerFields(PackageReader& reader, TUninstallerPackage& package) {
    package.Title = reader.ReadText(field::Title);
    package.Record = reader.ReadBlob(field::Record);
}

}  // namespace

bool operator==(const TPackageFile& a, const TPackageFile& b) {
    return a.Name == b.Name && a.StartMenuFlag == b.StartMenuFlag && a.Contents == b.Contents;
}

// Files is compared as a vector, element by element, with the TPackageFile operator above, so file
// order counts.
bool operator==(const TInstallerPackage& a, const TInstallerPackage& b) {
    return a.Title == b.Title && a.MasterRoot == b.MasterRoot && a.Banner == b.Banner && a.Licence == b.Licence &&
           a.ShortcutName == b.ShortcutName && a.Files == b.Files && a.RegistryText == b.RegistryText &&
           a.Commands == b.Commands && a.UninstallCommands == b.UninstallCommands;
}

bool operator==(const TUninstallerPackage& a, const TUninstallerPackage& b) {
    return a.Title == b.Title && a.Record == b.Record;
}

TInstallerPackage ReadInstallerPackage(PackageReader& reader) {
    TInstallerPackage package;
    TInstallerPackageReader fields(reader);
    fields.TakeKind();
    while (!fields.AtEnd()) {
        switch (fields.Field()) {
            case TInstallerField::Title: package.Title = fields.TakeText(); break;
            case TInstallerField::MasterRoot: package.MasterRoot = fields.TakeText(); break;
            case TInstallerField::Banner: package.Banner = fields.TakeBlob(); break;
            case TInstallerField::Licence: package.Licence = fields.TakeBlob(); break;
            case TInstallerField::ShortcutName: package.ShortcutName = fields.TakeText(); break;
            // The count's value is not kept here: Files grows by one at each name field instead.
            case TInstallerField::FileCount: fields.TakeInt32(); break;
            case TInstallerField::FileName:
                package.Files.emplace_back();
                // The flag field has no case of its own: the head taken here fills both name and
                // flag, and only the base part of the new entry is assigned, leaving Contents for
                // its own field.
                static_cast<TPackageFileHead&>(package.Files.back()) = fields.TakeFileHead();
                break;
            // The order always puts an entry's name before its contents, so back() is the entry
            // appended at that name.
            case TInstallerField::FileContents: package.Files.back().Contents = fields.TakeBlob(); break;
            case TInstallerField::RegistryText: package.RegistryText = fields.TakeBlob(); break;
            case TInstallerField::Commands: package.Commands = fields.TakeBlob(); break;
            // Kind is taken before the loop, End ends it and the flag is taken with the name, so
            // only the uninstall commands reach this branch.
            default: package.UninstallCommands = fields.TakeBlob();
        }
    }
    return package;
}

// Same order as ReadUninstallerFields: kind, title, record.
void WriteUninstallerPackage(PackageWriter& writer, const TUninstallerPackage& package) {
    writer.WriteInt32(kUninstallerPackageKind);
    writer.WriteText(package.Title);
    writer.WriteBlob(package.Record);
}

TUninstallerPackage ReadUninstallerPackage(PackageReader& reader) {
    TUninstallerPackage package;
    ExpectPackageKind(reader.ReadInt32(field::Kind), kUninstallerPackageKind);
    ReadUninstallerFields(reader, package);
    return package;
}

// The kind is taken through the field walk so that, for an installer package, the walk stands at
// the title afterwards.
void ReadPackageHead(PackageReader& reader, TPackageHead& head) {
    TInstallerPackageReader fields(reader);
    head.Kind = fields.TakeInt32();
    // Read straight from the reader, outside the walk; kind 0 then returns on the next line.
    if (head.Kind == kUninstallerPackageKind) ReadUninstallerFields(reader, head.Uninstaller);
    if (head.Kind != kInstallerPackageKind) return;
    TInstallerHead& installer = head.Installer;
    // The loop ends at the file count, so nothing from the file entries on is read.
    while (fields.Field() != TInstallerField::FileCount) {
        switch (fields.Field()) {
            case TInstallerField::Title: installer.Title = fields.TakeText(); break;
            case TInstallerField::MasterRoot: installer.MasterRoot = fields.TakeText(); break;
            case TInstallerField::Banner: installer.Banner = fields.TakeOptionalBlob(); break;
            case TInstallerField::Licence: installer.Licence = fields.TakeOptionalBlob(); break;
            // Shortcut name is the last field before the file count.
            default: installer.ShortcutName = fields.TakeText();
        }
    }
}

}  // namespace devudo
