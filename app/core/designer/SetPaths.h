#pragma once
// Paths in a definition set and in the designer: a set keeps a path under its
// own folder relative to that folder, so that the set moves with its files;
// the designer works with absolute paths only, so that what it shows is what
// it builds whichever set the paths came from.
#include <string>

#include "app/core/designer/Definition.h"

namespace devudo {

// A path under the set's folder (with or without its backslash; letter case
// ignored by the code page's rules) as the rest below it, a folder line with
// its backslash; any other path as it is.
//   Z:\zestaw\ + z:\ZESTAW\files\a.txt -> files\a.txt
std::string PathRelativeToSet(const std::string& setFolder, const std::string& path);

// A relative path read from a set made absolute from the set's folder; a path
// with a drive, a leading backslash or slash, or an empty one stays.
std::string PathFromSet(const std::string& setFolder, const std::string& path);

// The definition as a set in setFolder stores it: banner, licence and file
// paths relative where they lie under the folder.
TDefinition DefinitionRelativeToSet(TDefinition definition, const std::string& setFolder);

}  // namespace devudo
