#include "app/core/designer/InstallerAssembly.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/core/designer/DesignerNames.h"
#include "common/AnsiCase.h"
#include "common/BitmapCheck.h"
#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/InstallerPackageWriter.h"
#include "container/PackageNames.h"
#include "container/Payload.h"
#include "container/PayloadAppender.h"
#include "container/PeImage.h"

namespace devudo {

namespace {

// A banner or licence: the file's bytes when a path is set, else the empty blob.
void PutOptionalFileBlob(TInstallerPackageWriter& package, const std::string& path) {
    if (path.empty()) {
        package.PutBlob(std::string());
    } else {
        package.PutFileBlob(path);
    }
}

// Files are counted in int32; a list that long cannot be packed.
int32_t FileCount(const std::vector<TPackedFile>& files) {
    if (files.size() > static_cast<size_t>(INT32_MAX)) throw ESizeLimitError("Za dużo plików w definicji");
    return static_cast<int32_t>(files.size());
}

std::string CopyFailureMessage(const std::string& outputPath) {
    return "Nie mogę skopiować programu do pliku " + outputPath;
}

// The output's identity is taken once: every input is compared with it.
void RefuseIfSame(const std::string& outputPath, const TFileIdentity& output, const std::string& what,
                  const std::string& inputPath) {
    if (!inputPath.empty() && IsSameFile(output, FileIdentityOf(inputPath))) {
        throw EInOutError("Instalka \"" + outputPath + "\" nie może zastąpić " + what + " \"" + inputPath + "\"", 0,
                          outputPath);
    }
}

// The folder the output goes into must be there: the new file is made in it.
void RequireOutputFolder(const std::string& outputPath) {
    const std::string folder = FolderOfPath(outputPath);
    if (folder.empty() || folder.back() == ':' || FolderExists(folder)) return;
    throw EInOutError("Nie można zapisać instalki \"" + outputPath + "\": folder \"" + folder + "\" nie istnieje", 0,
                      outputPath);
}

}  // namespace

void CheckStoredFileNames(const std::vector<TPackedFile>& files) {
    TPackagePathSet paths;
    for (size_t i = 0; i < files.size(); ++i) {
        const TPackedFile& file = files[i];
        const std::string fault = PackagePathFault(file.StoredName);
        if (!fault.empty())
            throw EPackageError("Niedozwolona nazwa pliku: „" + file.StoredName + "” (" + file.SourcePath + "): " + fault);
        // The uninstaller is written under its own name beside the files.
        if (AnsiUpperCase(file.StoredName) == "DEINST.EXE")
            throw EPackageError("Nazwa pliku „" + file.StoredName + "” (" + file.SourcePath + ") należy do deinstalatora");
        // Windows sees names that differ only in letter case as one: the later
        // file would replace the earlier one in the installation folder.
        const int64_t clash = paths.Add(file.StoredName, static_cast<int64_t>(i));
        if (clash < 0) continue;
        const TPackedFile& earlier = files[static_cast<size_t>(clash)];
        if (AnsiUpperCase(earlier.StoredName) == AnsiUpperCase(file.StoredName))
            throw EPackageError("Dwa pliki z listy dostałyby w folderze instalacji tę samą nazwę: „" + earlier.SourcePath +
                                "” i „" + file.SourcePath + "”");
        throw EPackageError("Plik „" + earlier.SourcePath + "” (" + earlier.StoredName + ") i plik „" + file.SourcePath +
                            "” (" + file.StoredName + ") nie zmieszczą się razem w folderze instalacji: plik stałby "
                            "tam, gdzie ma być folder");
    }
}

std::string PackageRegistryText(const std::vector<TRegistryRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const TRegistryRow& row : rows) lines.push_back(TRegistryRow::FromKeyValue(row.Key(), row.Value()).Line);
    return JoinLinesCrLf(lines);
}

void WriteDefinitionPackage(PackageWriter& writer, const TDefinition& definition,
                            const std::vector<TPackedFile>& files, const TAssemblyProgress& progress,
                            const TAssemblyBytes& bytes) {
    TInstallerPackageWriter package(writer);
    int32_t count = 0;
    int64_t before = 0;  // bytes of the files already packed
    while (!package.AtEnd()) {
        const int32_t index = package.FileIndex();
        const TPackedFile* file = index > 0 ? &files[static_cast<size_t>(index - 1)] : nullptr;
        switch (package.Field()) {
            case TInstallerField::Title: package.PutText(definition.Title); break;
            case TInstallerField::MasterRoot: package.PutText(definition.MasterRoot); break;
            case TInstallerField::Banner: PutOptionalFileBlob(package, definition.BannerPath); break;
            case TInstallerField::Licence: PutOptionalFileBlob(package, definition.LicencePath); break;
            case TInstallerField::ShortcutName: package.PutText(definition.ShortcutName); break;
            case TInstallerField::FileCount:
                count = FileCount(files);
                package.PutInt32(count);
                break;
            case TInstallerField::FileName:
                if (progress) progress(index, count, file->StoredName);
                package.PutText(file->StoredName);
                break;
            case TInstallerField::FileStartMenuFlag: package.PutInt32(file->Marked ? 1 : 0); break;
            case TInstallerField::FileContents: {
                int64_t read = 0;
                package.PutFileBlob(file->SourcePath, [&](int64_t done) {
                    read = done;
                    if (bytes) bytes(before + done);
                });
                before += read;
                break;
            }
            case TInstallerField::RegistryText: package.PutBlob(PackageRegistryText(definition.RegistryRows)); break;
            case TInstallerField::Commands: package.PutBlob(definition.Commands); break;
            default: package.PutBlob(definition.UninstallCommands);
        }
    }
}

bool CopyProgramFile(const std::string& programPath, const std::string& outputPath) {
    FileStream source(programPath, FileStream::Access::Read);
    FileStream target(outputPath, FileStream::Access::Create);
    std::vector<char> chunk(kBlobChunkSize);
    for (;;) {
        size_t got = source.Read(chunk.data(), chunk.size());
        if (got == 0) break;
        target.Write(chunk.data(), got);
    }
    target.Close();
    source.Close();
    return true;
}

std::string InstallerProgramFault(const std::string& path, bool acceptPe32Plus) {
    FileStream file(path, FileStream::Access::Read);
    const TPeImage image = TPeImage::Read(file);
    if (!image.IsPe()) return "to nie jest program Windows";
    if ((image.Characteristics() & pe::kDynamicLibrary) != 0) return "to biblioteka DLL, nie program";
    if ((image.Characteristics() & pe::kExecutableImage) == 0)
        return "to nie jest gotowy program (plik niewykonywalny)";
    if (image.Magic() == pe::kMagicPe32Plus) {
        if (image.Machine() != pe::kMachineAmd64) return "to program dla innego procesora";
        if (!acceptPe32Plus) return "to program 64-bitowy, a instalka powstaje z programu 32-bitowego";
    } else if (image.Magic() != pe::kMagicPe32 || image.Machine() != pe::kMachineI386) {
        return "to program dla innego procesora";
    }
    if (image.Subsystem() == pe::kSubsystemConsole) return "to program konsolowy, a nie okienkowy";
    if (image.Subsystem() != pe::kSubsystemGui) return "to nie jest program okienkowy Windows";
    return "";
}

void RefuseOutputOverInput(const std::string& outputPath, const std::string& programPath,
                           const TDefinition& definition, const std::vector<TPackedFile>& files,
                           const std::vector<TBuildInput>& others) {
    // An output that does not exist yet is none of the inputs.
    const TFileIdentity output = FileIdentityOf(outputPath);
    if (!output.Known) return;
    RefuseIfSame(outputPath, output, "programu", programPath);
    RefuseIfSame(outputPath, output, "pliku banera", definition.BannerPath);
    RefuseIfSame(outputPath, output, "pliku licencji", definition.LicencePath);
    for (const TPackedFile& file : files) RefuseIfSame(outputPath, output, "pliku z listy", file.SourcePath);
    for (const TBuildInput& input : others) RefuseIfSame(outputPath, output, input.What, input.Path);
}

void AssembleInstaller(const TDefinition& definition, const std::string& programPath, const std::string& outputPath,
                       const TAssemblyOptions& options) {
    // Names that an installer would refuse are refused before anything is written.
    CheckInstallerNames(definition.Title, definition.MasterRoot, definition.ShortcutName);
    const std::vector<TPackedFile> files = PackedFiles(definition.Files, options.Skipped);
    CheckStoredFileNames(files);
    // A banner the installer could not show is refused by name.
    if (!definition.BannerPath.empty() && FileExists(definition.BannerPath)) {
        std::string why;
        if (!BitmapFits(FileToString(definition.BannerPath), &why))
            throw EPackageError("Plik banera " + definition.BannerPath + " nie jest poprawną mapą bitową: " + why);
    }
    RequireOutputFolder(outputPath);
    // Replacing an input would destroy it, whichever path names it.
    RefuseOutputOverInput(outputPath, programPath, definition, files, options.OtherInputs);
    auto checkPoint = [&options] {
        if (options.CancelRequested && options.CancelRequested()) throw EBuildCancelled();
    };
    checkPoint();

    // The installer grows in a file of its own and takes the output's place
    // only when complete, so a failure leaves an older file as it was.
    const std::string scratch = CreateScratchFileFor(outputPath);
    try {
        bool copied = false;
        try {
            copied = options.Copy(programPath, scratch);
        } catch (const EInOutError& error) {
            // A program that cannot be read is named as it is; the new file by the output's name.
            const std::string detail = error.FileName() == scratch ? error.Reason() : std::string(error.what());
            throw EInOutError(CopyFailureMessage(outputPath) + (detail.empty() ? "" : ": " + detail),
                              error.ErrorCode(), outputPath, error.Reason());
        }
        if (!copied) throw EInOutError(CopyFailureMessage(outputPath), 0, outputPath);
        // The copy is checked, being what becomes the installer.
        const std::string fault = InstallerProgramFault(scratch, options.ProgramMayBePe32Plus);
        if (!fault.empty()) throw Exception("Z pliku " + programPath + " nie powstanie instalka: " + fault);
        TPayload payload(scratch);
        TPayloadAppender appender(payload, outputPath);
        // Files are deflated on every core, the package still written in order.
        TBlobPipeline pipeline(appender.Out());
        PackageWriter writer(appender.Out(), pipeline);
        WriteDefinitionPackage(
            writer, definition, files,
            [&](int index, int count, const std::string& name) {
                checkPoint();
                if (options.Progress) options.Progress(index, count, name);
            },
            [&](int64_t bytesRead) {
                if (options.Bytes) options.Bytes(bytesRead);
                checkPoint();
            });
        pipeline.Finish();
        appender.Commit();
        checkPoint();
        MoveIntoPlace(scratch, outputPath);
    } catch (const EInOutError& error) {
        RemoveFileQuietly(scratch);
        // The new file is the output to whoever asked for it.
        if (error.FileName() != scratch) throw;
        std::string message = "Nie można zapisać instalki \"" + outputPath + "\"";
        if (!error.Reason().empty()) message += ": " + error.Reason();
        throw EInOutError(message, error.ErrorCode(), outputPath, error.Reason());
    } catch (...) {
        RemoveFileQuietly(scratch);
        throw;
    }
}

}  // namespace devudo
