#include "app/core/InstallerAssembly.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/core/DesignerNames.h"
#include "common/BitmapCheck.h"
#include "common/Blob.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/Package.h"
#include "container/PackageNames.h"
#include "container/Payload.h"
#include "container/PayloadAppender.h"

namespace devudo {

namespace {

// A banner or licence: the file's bytes when a path is set, else the empty blob.
void WriteOptionalFileBlob(PackageWriter& writer, const std::string& path) {
    if (path.empty()) {
        writer.WriteBlob(std::string());
    } else {
        writer.WriteFileBlob(path);
    }
}

// Files are counted in int32; a list that long cannot be packed.
int32_t FileCount(const std::vector<TFileEntry>& files) {
    if (files.size() > static_cast<size_t>(INT32_MAX)) throw ESizeLimitError("Za dużo plików w definicji");
    return static_cast<int32_t>(files.size());
}

// targetTouched tells whether the output was created or cut to nothing, so
// that a failure removes only what this copy began.
void CopyBytes(const std::string& programPath, const std::string& outputPath, bool& targetTouched) {
    FileStream source(programPath, FileStream::Access::Read);
    FileStream target(outputPath, FileStream::Access::Create);
    targetTouched = true;
    std::vector<char> chunk(kBlobChunkSize);
    for (;;) {
        size_t got = source.Read(chunk.data(), chunk.size());
        if (got == 0) break;
        target.Write(chunk.data(), got);
    }
    target.Close();
    source.Close();
}

std::string CopyFailureMessage(const std::string& outputPath) {
    return "Nie mogę skopiować programu do pliku " + outputPath;
}

}  // namespace

std::string StoredFileName(const std::string& path) {
    std::string::size_type cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string PackageRegistryText(const std::vector<TRegistryRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const TRegistryRow& row : rows) lines.push_back(TRegistryRow::FromKeyValue(row.Key(), row.Value()).Line);
    return JoinLinesCrLf(lines);
}

void WriteDefinitionPackage(PackageWriter& writer, const TDefinition& definition, const TAssemblyProgress& progress) {
    writer.WriteInt32(kInstallerPackageKind);
    writer.WriteText(definition.Title);
    writer.WriteText(definition.MasterRoot);
    WriteOptionalFileBlob(writer, definition.BannerPath);
    WriteOptionalFileBlob(writer, definition.LicencePath);
    writer.WriteText(definition.ShortcutName);
    const int32_t count = FileCount(definition.Files);
    writer.WriteInt32(count);
    int index = 0;
    for (const TFileEntry& file : definition.Files) {
        const std::string name = StoredFileName(file.Path);
        if (progress) progress(++index, count, name);
        writer.WriteText(name);
        writer.WriteInt32(file.Marked ? 1 : 0);
        writer.WriteFileBlob(file.Path);
    }
    writer.WriteBlob(PackageRegistryText(definition.RegistryRows));
    writer.WriteBlob(definition.Commands);
    writer.WriteBlob(definition.UninstallCommands);
}

bool CopyProgramFile(const std::string& programPath, const std::string& outputPath) {
    bool targetTouched = false;
    try {
        CopyBytes(programPath, outputPath, targetTouched);
    } catch (const Exception& error) {
        if (targetTouched) std::remove(outputPath.c_str());
        throw EInOutError(CopyFailureMessage(outputPath) + ": " + error.what(), 0, outputPath);
    }
    return true;
}

void AssembleInstaller(const TDefinition& definition, const std::string& programPath, const std::string& outputPath,
                       const TProgramCopier& copy, const TAssemblyProgress& progress) {
    // Names that an installer would refuse are refused before anything is written.
    CheckInstallerNames(definition.Title, definition.MasterRoot, definition.ShortcutName);
    for (const TFileEntry& file : definition.Files) {
        if (!IsBareFileName(StoredFileName(file.Path)))
            throw EPackageError("Niedozwolona nazwa pliku: „" + StoredFileName(file.Path) + "” (" + file.Path + ")");
    }
    // A banner the installer could not show is refused by name.
    if (!definition.BannerPath.empty() && FileExists(definition.BannerPath)) {
        std::string why;
        if (!BitmapFits(FileToString(definition.BannerPath), &why))
            throw EPackageError("Plik banera " + definition.BannerPath + " nie jest poprawną mapą bitową: " + why);
    }
    // Copying the program onto itself would destroy it before it is read.
    if (IsProgramPath(outputPath, programPath)) {
        throw EInOutError("Instalka nie może zastąpić programu " + programPath, 0, outputPath);
    }
    if (!copy(programPath, outputPath)) throw EInOutError(CopyFailureMessage(outputPath), 0, outputPath);
    TPayload payload(outputPath);
    // Left without Commit, the appender cuts the output back to the bare copy.
    TPayloadAppender appender(payload);
    PackageWriter writer(appender.Out());
    WriteDefinitionPackage(writer, definition, progress);
    appender.Commit();
}

}  // namespace devudo
