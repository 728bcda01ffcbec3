#pragma once
// Installer assembly: a copy of the bare program with an installer package
// made from a definition appended behind it, followed by its payload trailer.
//
// The package is written straight into the output file, field by field; every
// shipped file (banner, licence, listed files) passes through in fixed-size
// chunks, so memory stays bounded whatever the files' sizes. The bytes are
// those of the package format: level-1 zlib fed in pieces gives the same
// stream as one call over the whole content.
//
// The designer's "Utwórz instalkę" and a command-line builder both end here,
// so the same definition gives the same installer bytes on every platform.
#include <functional>
#include <string>
#include <vector>

#include "app/core/designer/Definition.h"
#include "app/core/designer/PackedFiles.h"
#include "common/Errors.h"
#include "container/PackageWriter.h"

namespace devudo {

// Refuses (EPackageError naming the file) a packed file whose stored name is
// no path an installer may write (container/PackageNames.h), and two files
// whose stored names Windows would take for one (letter case aside), or of
// which one stands where the other needs a folder, naming both.
void CheckStoredFileNames(const std::vector<TPackedFile>& files);

// The registry text of the package: every row as its key column, "=" and its
// value column, CR LF after every line, the last included; "" without rows.
std::string PackageRegistryText(const std::vector<TRegistryRow>& rows);

// Writes the installer package of definition at the writer's position, in the
// order of the format: kind 1, title, master root, banner and licence (the
// files' bytes when their paths are set, otherwise empty blobs), shortcut
// name, the count of files and per file of files (PackedFiles of the
// definition's list) its stored name, the Start-menu flag 1 or 0 and its
// bytes, then the registry text, the install and the uninstall commands. A
// file that cannot be read raises the file layer's error naming it.
//
// progress, when set, hears of every listed file just before its bytes are
// compressed: its place (from 1), the count and its stored name.
using TAssemblyProgress = std::function<void(int index, int count, const std::string& storedName)>;
// bytes, when set, hears after every block read from a listed file how many
// bytes of the listed files have been read so far.
using TAssemblyBytes = std::function<void(int64_t bytesRead)>;
void WriteDefinitionPackage(PackageWriter& writer, const TDefinition& definition,
                            const std::vector<TPackedFile>& files, const TAssemblyProgress& progress = {},
                            const TAssemblyBytes& bytes = {});

// A build stopped at a check point because whoever watches it asked so.
class EBuildCancelled : public Exception {
public:
    EBuildCancelled() : Exception("Przerwano tworzenie instalki") {}
};

// Copies the program file to a new file beside the output (which the copier
// replaces); false when it could not. A missing source may also end the
// action on its own (the designer's copy reports it and abandons the click).
using TProgramCopier = std::function<bool(const std::string& programPath, const std::string& outputPath)>;

// The portable copy: the bytes of programPath into outputPath, created or
// replaced, in chunks. A failure raises the file layer's EInOutError.
bool CopyProgramFile(const std::string& programPath, const std::string& outputPath);

// Why the file at path cannot be the program an installer is made from, or ""
// when it can: it must be a Windows GUI executable for 32-bit x86 (PE32,
// machine i386, subsystem GUI, an executable image and no DLL). acceptPe32Plus
// lets an x86-64 one (PE32+) through as well: the builders that take their
// own running program (a 64-bit build made for tests) say so. A package the
// file carries does not matter; it is cut off. A read failure raises.
std::string InstallerProgramFault(const std::string& path, bool acceptPe32Plus);

// An input of a build besides the program and the definition's files (the
// members of a definition set): the genitive of what it is and its path.
struct TBuildInput {
    std::string What;  // "pliku zestawu"
    std::string Path;
};

// Refuses an output that is the same file as the program or any input of the
// build (the banner, the licence, a packed file, others), whatever path leads
// there: EInOutError "Instalka "<output>" nie może zastąpić <what> "<path>"".
void RefuseOutputOverInput(const std::string& outputPath, const std::string& programPath,
                           const TDefinition& definition, const std::vector<TPackedFile>& files,
                           const std::vector<TBuildInput>& others = {});

struct TAssemblyOptions {
    TProgramCopier Copy = CopyProgramFile;
    TAssemblyProgress Progress;
    TAssemblyBytes Bytes;
    // Asked before anything is written, before every listed file, after every
    // block of one and before the finished file is moved into place; true stops the build there with
    // EBuildCancelled, the output left as it was.
    std::function<bool()> CancelRequested;
    // Hears of an entry of a listed folder that is not packed (a link, a junction).
    TSkippedEntry Skipped;
    bool ProgramMayBePe32Plus = false;  // see InstallerProgramFault
    std::vector<TBuildInput> OtherInputs;
};

// Builds the installer at outputPath. The listed folders are read once, when
// the build begins (PackedFiles). Nothing is written before these hold:
// the names the installer would refuse, a banner that is a whole bitmap, an
// output folder that exists and an output that is none of the build's inputs
// (RefuseOutputOverInput). Then, in a new file beside the output:
//   1. copy the program there (copy returning false raises EInOutError
//      "Nie mogę skopiować programu do pliku <output>");
//   2. check that the copy is a program an installer can be made from
//      (InstallerProgramFault; the error names the program);
//   3. cut off any package the copy carries and, from a signed program, its
//      certificate table (the copy becomes an unsigned program with its
//      security entry cleared and its checksum recomputed, whichever copier
//      made it; see TPayload::RemovePayload), then write the package of
//      definition straight behind the bare program and the trailer;
//   4. move the complete file into the output's place in one step.
// Any failure removes the new file and leaves a file standing at outputPath
// as it was; a failure to write the new file is reported under the output's
// name.
void AssembleInstaller(const TDefinition& definition, const std::string& programPath, const std::string& outputPath,
                       const TAssemblyOptions& options = {});

}  // namespace devudo
