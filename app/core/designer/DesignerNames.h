#pragma once
// Names the designer proposes and recognises.
#include <string>

namespace devudo {

// The title of the designer's file choosers.
extern const char* const kChooseFileTitle;

// A name the designer proposes in its dialogs: the folder of the program's own
// file (with its backslash), "inst ", the title and the extension (".exe",
// ".fs", ".rg"). An empty title gives "inst " directly followed by it.
std::string ProposedFileName(const std::string& programPath, const std::string& title, const std::string& extension);

// True when the chosen output names the program's own file. Letter case is
// ignored by the code page's rules, as the file system does on Windows; the
// running program never writes over itself.
bool IsProgramPath(const std::string& chosenPath, const std::string& programPath);

// True when the extension of the path's file-name part, its ASCII letters
// turned to capitals, is ".LC": the member of a definition set that the shell
// hands to the designer. Whether the file exists is the caller's test.
bool HasDefinitionFileExtension(const std::string& path);

}  // namespace devudo
