/*
 * Holds the field names that error messages show, the kind check, and the stepping of
 * TInstallerFieldOrder through the installer layout. FieldName turns the field at hand, with its
 * entry number for file fields, into a message name. Advance is the one place that knows where the
 * file entries begin and end; every other step is the next enum value, so the enum's order must
 * match the layout.
 */
#include "container/PackageLayout.h"

#include "common/Blob.h"
#include "common/Errors.h"

namespace devudo {

namespace field {
const char* const Kind = "rodzaj pakietu";
const char* const Title = "tytuł";
const char* const MasterRoot = "master root";
const char* const Banner = "baner";
const char* const Licence = "licencja";
const char* const ShortcutName = "nazwa skrótu";
const char* const FileCount = "liczba plików";
const char* const RegistryText = "wpisy rejestru";
const char* const Commands = "komendy";
const char* const UninstallCommands = "komendy deinstalatora";
const char* const Record = "zapis deinstalacji";

// The entry index is the one-based fileIndex_, so the first file reads "plik 1: ...".
std::string FileName(int32_t index) { return "plik " + std::to_string(index) + ": nazwa"; }
std::string FileStartMenuFlag(int32_t index) { return "plik " + std::to_string(index) + ": znacznik menu Start"; }
std::string FileContents(int32_t index) { return "plik " + std::to_string(index) + ": zawartość"; }
}  // namespace field

// The message carries both the value found and the value expected.
void ExpectPackageKind(int32_t kind, int32_t expected) {
    if (kind != expected) {
        throw EPackageError(PackageFieldMessage(field::Kind) + " ma wartość " + std::to_string(kind) +
                            ", oczekiwano " + std::to_string(expected));
    }
}

std::string TInstallerFieldOrder::FieldName() const {
    switch (field_) {
        case TInstallerField::Kind: return field::Kind;
        case TInstallerField::Title: return field::Title;
        case TInstallerField::MasterRoot: return field::MasterRoot;
        case TInstallerField::Banner: return field::Banner;
        case TInstallerField::Licence: return field::Licence;
        case TInstallerField::ShortcutName: return field::ShortcutName;
        case TInstallerField::FileCount: return field::FileCount;
        case TInstallerField::FileName: return field::FileName(fileIndex_);
        case TInstallerField::FileStartMenuFlag: return field::FileStartMenuFlag(fileIndex_);
        case TInstallerField::FileContents: return field::FileContents(fileIndex_);
        case TInstallerField::RegistryText: return field::RegistryText;
        case TInstallerField::Commands: return field::Commands;
        case TInstallerField::UninstallCommands: return field::UninstallCommands;
        case TInstallerField::End: break;
    }
    // Reached only at End, which has no field name: an empty string.
    return std::string();
}

// Example with a count of 2: FileCount, then name, flag and contents of entry 1, then entry 2,
// then RegistryText with fileIndex_ back to 0. A count of 0 or below fails the first test and goes
// straight to RegistryText.
void TInstallerFieldOrder::Advance() {
    switch (field_) {
        case TInstallerField::FileCount:
        case TInstallerField::FileContents:
            if (fileIndex_ < fileCount_) {
                ++fileIndex_;
                field_ = TInstallerField::FileName;
            } else {
                fileIndex_ = 0;
                field_ = TInstallerField::RegistryText;
            }
            return;
        // End stays End, so further steps are harmless.
        case TInstallerField::End:
            return;
        default:
            // Name to flag to contents, and UninstallCommands to End, come from this plus one.
            field_ = static_cast<TInstallerField>(static_cast<uint8_t>(field_) + 1);
    }
}

}  // namespace devudo
