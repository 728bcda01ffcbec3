#pragma once
// The name under which a package file is written into the installation folder.
#include <string>

namespace devudo {

// A package names its files by their bare names. A name that is empty, "." or
// "..", or that holds "\", "/" or ":", would reach outside the installation
// folder (or name the folder itself, or a stream of another file), so the
// installation refuses it.
bool IsBareFileName(const std::string& name);

}  // namespace devudo
