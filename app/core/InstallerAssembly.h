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

#include "app/core/Definition.h"
#include "container/PackageWriter.h"

namespace devudo {

// The name a listed file is stored under: the text after its last backslash,
// slash or colon (a set written on Linux may separate folders with slashes).
std::string StoredFileName(const std::string& path);

// The registry text of the package: every row as its key column, "=" and its
// value column, CR LF after every line, the last included; "" without rows.
std::string PackageRegistryText(const std::vector<TRegistryRow>& rows);

// Writes the installer package of definition at the writer's position, in the
// order of the format: kind 1, title, master root, banner and licence (the
// files' bytes when their paths are set, otherwise empty blobs), shortcut
// name, the file count and per file its bare name (the text after its last
// backslash or colon), the Start-menu flag 1 or 0 and its bytes, then the
// registry text, the install and the uninstall commands. A file that cannot
// be read raises the file layer's error naming it.
//
// progress, when set, hears of every listed file just before its bytes are
// compressed: its place (from 1), the count and its stored name.
using TAssemblyProgress = std::function<void(int index, int count, const std::string& storedName)>;
void WriteDefinitionPackage(PackageWriter& writer, const TDefinition& definition,
                            const TAssemblyProgress& progress = {});

// Copies the program file to the output, replacing what stands there; false
// when it could not. A missing source may also end the action on its own
// (the designer's copy reports it and abandons the click).
using TProgramCopier = std::function<bool(const std::string& programPath, const std::string& outputPath)>;

// The portable copy: the bytes of programPath into outputPath, created or
// replaced, in chunks. A failure leaves no partial output behind and raises
// EInOutError naming the output.
bool CopyProgramFile(const std::string& programPath, const std::string& outputPath);

// Builds the installer at outputPath:
//   1. copy the program there (copy returning false raises EInOutError
//      "Nie mogę skopiować programu do pliku <output>", so that nothing is
//      appended to an older file standing at that path);
//   2. cut off any package the copy carries and, from a signed program, its
//      certificate table (the copy becomes an unsigned program with its
//      security entry cleared and its checksum recomputed, whichever copier
//      made it; see TPayload::RemovePayload), then write the package of
//      definition straight behind the bare program;
//   3. write the trailer.
// Any failure in steps 2 and 3 cuts the output back to the bare copy of the
// program (which starts as a designer) before the error travels on.
void AssembleInstaller(const TDefinition& definition, const std::string& programPath, const std::string& outputPath,
                       const TProgramCopier& copy = CopyProgramFile, const TAssemblyProgress& progress = {});

}  // namespace devudo
