/*
 * Writes an installer package from its struct through TInstallerPackageWriter, which alone decides
 * the order of the fields and when they end. The loop only answers each field the writer asks for
 * with the matching value of the struct, text, number or blob, until AtEnd reports there is
 * nothing left to write.
 */
#pragma once
// A whole installer package from its struct, written through the program's
// installer package writer (the builders write theirs from files).
#include "container/InstallerPackageWriter.h"
#include "container/Package.h"

namespace devudo {

inline void WriteInstallerPackage(PackageWriter& writer, const TInstallerPackage& package) {
    TInstallerPackageWriter fields(writer);
    while (!fields.AtEnd()) {
        // File indexes count from one, so index 3 picks Files[2]; an index of zero or below picks
        // no file and leaves file null.
        const int32_t index = fields.FileIndex();
        const TPackageFile* file = index > 0 ? &package.Files[static_cast<size_t>(index - 1)] : nullptr;
        switch (fields.Field()) {
            case TInstallerField::Title: fields.PutText(package.Title); break;
            case TInstallerField::MasterRoot: fields.PutText(package.MasterRoot); break;
            case TInstallerField::Banner: fields.PutBlob(package.Banner); break;
            case TInstallerField::Licence: fields.PutBlob(package.Licence); break;
            case TInstallerField::ShortcutName: fields.PutText(package.ShortcutName); break;
            case TInstallerField::FileCount: fields.PutInt32(static_cast<int32_t>(package.Files.size())); break;
            case TInstallerField::FileName: fields.PutText(file->Name); break;
            case TInstallerField::FileStartMenuFlag: fields.PutInt32(file->StartMenuFlag); break;
            case TInstallerField::FileContents: fields.PutBlob(file->Contents); break;
            case TInstallerField::RegistryText: fields.PutBlob(package.RegistryText); break;
            case TInstallerField::Commands: fields.PutBlob(package.Commands); break;
            // Any field not named above is answered with the uninstall commands blob.
            default: fields.PutBlob(package.UninstallCommands);
        }
    }
}

}  // namespace devudo
