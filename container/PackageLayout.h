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
// The installer package's order is kept here alone: TInstallerFieldOrder
// walks it, and its reader and writer (InstallerPackageReader.h,
// InstallerPackageWriter.h) take one field per step as it says.
#include <cstdint>
#include <string>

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

// Refuses a package of another kind than expected (EPackageError naming "rodzaj pakietu").
void ExpectPackageKind(int32_t kind, int32_t expected);

// The installer package's fields in the order they stand.
enum class TInstallerField : uint8_t {
    Kind,               // int32
    Title,              // text
    MasterRoot,         // text
    Banner,             // blob
    Licence,            // blob
    ShortcutName,       // text
    FileCount,          // int32
    FileName,           // text  \ .
    FileStartMenuFlag,  // int32  > once for every file entry, in turn
    FileContents,       // blob  / .
    RegistryText,       // blob
    Commands,           // blob
    UninstallCommands,  // blob
    End,                // behind the last field
};

// Where a walk through an installer package stands: the field at hand and,
// for a file entry's field, the entry. It starts at the kind.
class TInstallerFieldOrder {
public:
    TInstallerField Field() const { return field_; }
    // The entry whose field is at hand, from 1; 0 outside the entries.
    int32_t FileIndex() const { return fileIndex_; }
    bool AtEnd() const { return field_ == TInstallerField::End; }
    // The field at hand as messages name it ("plik 2: nazwa").
    std::string FieldName() const;

protected:
    // The number of file entries, known once the file count is read or written.
    void SetFileCount(int32_t count) { fileCount_ = count; }
    // On to the next field: behind the file count and each entry's contents
    // the next entry, or the registry text after the last.
    void Advance();

private:
    TInstallerField field_ = TInstallerField::Kind;
    int32_t fileIndex_ = 0;
    int32_t fileCount_ = 0;
};

}  // namespace devudo
