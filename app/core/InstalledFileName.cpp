/*
 * Checks one stored name exactly, with no trimming or case folding.
 */
#include "app/core/InstalledFileName.h"

namespace devudo {

bool IsBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

}  // namespace devudo
