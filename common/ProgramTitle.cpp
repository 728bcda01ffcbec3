/*
 * Derives a program's default title from the executable's path by cutting the file name at its
 * first dot and lowering the rest.
 */
#include "common/ProgramTitle.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

std::string DefaultProgramTitle(const std::string& exePath) {
    std::string name = ExtractFileName(exePath);
    std::string::size_type dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.size() > 1) name = name.substr(0, 1) + AnsiLowerCase(name.substr(1));
    return name;
}

}  // namespace devudo
