/*
 * Builds the file names the designer proposes and answers two name tests: whether a chosen output
 * names the program itself, compared with letter case ignored, and whether a path carries the .lc
 * member extension.
 */
#include "app/core/designer/DesignerNames.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"
#include "container/PackageNames.h"

namespace devudo {

const char* const kChooseFileTitle = "Wskaż plik";

std::string ProposedFileName(const std::string& programPath, const std::string& title, const std::string& extension) {
    return ExtractFilePath(programPath) + "inst " + WithoutForbiddenNameCharacters(title) + extension;
}

bool IsProgramPath(const std::string& chosenPath, const std::string& programPath) {
    return AnsiSameText(chosenPath, programPath);
}

bool HasDefinitionFileExtension(const std::string& path) { return AsciiUpperCase(ExtractFileExt(path)) == ".LC"; }

}  // namespace devudo
