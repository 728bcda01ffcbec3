#include "container/Package.h"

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

std::string FileName(int32_t index) { return "plik " + std::to_string(index) + ": nazwa"; }
std::string FileStartMenuFlag(int32_t index) { return "plik " + std::to_string(index) + ": znacznik menu Start"; }
std::string FileContents(int32_t index) { return "plik " + std::to_string(index) + ": zawartość"; }
}  // namespace field

namespace {

// The smallest file entry: three int32 counts or values.
constexpr int64_t kMinFileEntrySize = 12;

void ExpectKind(PackageReader& reader, int32_t expected) {
    int32_t kind = reader.ReadInt32(field::Kind);
    if (kind != expected) {
        throw EPackageError(PackageFieldMessage(field::Kind) + " ma wartość " + std::to_string(kind) +
                            ", oczekiwano " + std::to_string(expected));
    }
}

// Start-up's reading of the banner and licence: a count of 0 or below stands
// for an absent picture or text and nothing is read for it. Every other
// reader refuses a negative count.
std::string ReadOptionalBlob(PackageReader& reader, const char* name) {
    const int32_t count = reader.ReadOptionalCount(name);
    return count > 0 ? reader.InflateBody(count, name) : std::string();
}

void SkipBlob(PackageReader& reader, const std::string& name) { reader.SkipBody(reader.ReadCount(name), name); }

}  // namespace

bool operator==(const TPackageFile& a, const TPackageFile& b) {
    return a.Name == b.Name && a.StartMenuFlag == b.StartMenuFlag && a.Contents == b.Contents;
}

bool operator==(const TInstallerPackage& a, const TInstallerPackage& b) {
    return a.Title == b.Title && a.MasterRoot == b.MasterRoot && a.Banner == b.Banner && a.Licence == b.Licence &&
           a.ShortcutName == b.ShortcutName && a.Files == b.Files && a.RegistryText == b.RegistryText &&
           a.Commands == b.Commands && a.UninstallCommands == b.UninstallCommands;
}

bool operator==(const TUninstallerPackage& a, const TUninstallerPackage& b) {
    return a.Title == b.Title && a.Record == b.Record;
}

void WriteInstallerPackage(PackageWriter& writer, const TInstallerPackage& package) {
    writer.WriteInt32(kInstallerPackageKind);
    writer.WriteText(package.Title);
    writer.WriteText(package.MasterRoot);
    writer.WriteBlob(package.Banner);
    writer.WriteBlob(package.Licence);
    writer.WriteText(package.ShortcutName);
    writer.WriteInt32(static_cast<int32_t>(package.Files.size()));
    for (const TPackageFile& file : package.Files) {
        writer.WriteText(file.Name);
        writer.WriteInt32(file.StartMenuFlag);
        writer.WriteBlob(file.Contents);
    }
    writer.WriteBlob(package.RegistryText);
    writer.WriteBlob(package.Commands);
    writer.WriteBlob(package.UninstallCommands);
}

TInstallerPackage ReadInstallerPackage(PackageReader& reader) {
    TInstallerPackage package;
    ExpectKind(reader, kInstallerPackageKind);
    package.Title = reader.ReadText(field::Title);
    package.MasterRoot = reader.ReadText(field::MasterRoot);
    package.Banner = reader.ReadBlob(field::Banner);
    package.Licence = reader.ReadBlob(field::Licence);
    package.ShortcutName = reader.ReadText(field::ShortcutName);
    int32_t count = ReadFileCount(reader);
    for (int32_t index = 1; index <= count; ++index) {
        TPackageFile file;
        static_cast<TPackageFileHead&>(file) = ReadFileHead(reader, index);
        file.Contents = reader.ReadBlob(field::FileContents(index));
        package.Files.push_back(std::move(file));
    }
    package.RegistryText = ReadRegistryText(reader);
    package.Commands = ReadCommands(reader);
    package.UninstallCommands = ReadUninstallCommands(reader);
    return package;
}

void WriteUninstallerPackage(PackageWriter& writer, const TUninstallerPackage& package) {
    writer.WriteInt32(kUninstallerPackageKind);
    writer.WriteText(package.Title);
    writer.WriteBlob(package.Record);
}

TUninstallerPackage ReadUninstallerPackage(PackageReader& reader) {
    TUninstallerPackage package;
    ExpectKind(reader, kUninstallerPackageKind);
    package.Title = reader.ReadText(field::Title);
    package.Record = reader.ReadBlob(field::Record);
    return package;
}

void ReadPackageHead(PackageReader& reader, TPackageHead& head) {
    head.Kind = reader.ReadInt32(field::Kind);
    if (head.Kind == kUninstallerPackageKind) {
        head.Uninstaller.Title = reader.ReadText(field::Title);
        head.Uninstaller.Record = reader.ReadBlob(field::Record);
    } else if (head.Kind == kInstallerPackageKind) {
        TInstallerHead& h = head.Installer;
        h.Title = reader.ReadText(field::Title);
        h.MasterRoot = reader.ReadText(field::MasterRoot);
        h.Banner = ReadOptionalBlob(reader, field::Banner);
        h.Licence = ReadOptionalBlob(reader, field::Licence);
        h.ShortcutName = reader.ReadText(field::ShortcutName);
    }
}

std::string SkipInstallerHead(PackageReader& reader) {
    ExpectKind(reader, kInstallerPackageKind);
    reader.SkipBody(reader.ReadCount(field::Title), field::Title);
    reader.SkipBody(reader.ReadCount(field::MasterRoot), field::MasterRoot);
    SkipBlob(reader, field::Banner);
    SkipBlob(reader, field::Licence);
    return reader.ReadText(field::ShortcutName);
}

int32_t ReadFileCount(PackageReader& reader) {
    int32_t count = reader.ReadInt32(field::FileCount);
    if (count < 0) {
        throw EPackageError(PackageFieldMessage(field::FileCount) + " jest ujemna (" + std::to_string(count) + ")");
    }
    if (count > reader.Remaining() / kMinFileEntrySize) {
        throw EPackageError(PackageFieldMessage(field::FileCount) + " (" + std::to_string(count) +
                            ") przekracza to, co mieści reszta pakietu");
    }
    return count;
}

TPackageFileHead ReadFileHead(PackageReader& reader, int32_t index) {
    TPackageFileHead head;
    head.Name = reader.ReadText(field::FileName(index));
    head.StartMenuFlag = reader.ReadInt32(field::FileStartMenuFlag(index));
    return head;
}

void ExtractFileContents(PackageReader& reader, int32_t index, const std::string& targetPath) {
    std::string name = field::FileContents(index);
    reader.InflateBodyToFile(reader.ReadCount(name), targetPath, name);
}

void SkipFileContents(PackageReader& reader, int32_t index) { SkipBlob(reader, field::FileContents(index)); }

std::string ReadRegistryText(PackageReader& reader) { return reader.ReadBlob(field::RegistryText); }
std::string ReadCommands(PackageReader& reader) { return reader.ReadBlob(field::Commands); }
std::string ReadUninstallCommands(PackageReader& reader) { return reader.ReadBlob(field::UninstallCommands); }

}  // namespace devudo
