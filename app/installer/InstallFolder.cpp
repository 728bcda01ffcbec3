#include "app/installer/InstallFolder.h"

#include <windows.h>
#include <shlobj.h>

#include "common/Stream.h"
#include "shell/SpecialFolders.h"

namespace devudo {

std::string ProposedInstallFolder() {
    std::string folder = SpecialFolderPath(CSIDL_PROGRAM_FILES);
    if (folder.empty() && FolderExists("C:\\Program Files")) folder = "C:\\Program Files";
    return folder;
}

bool EnsureChosenFolder(const std::string& folder) {
    return FolderExists(folder) || CreateDirectoryA(folder.c_str(), nullptr);
}

std::string FolderNotCreatedText(const std::string& path) { return "Nie mogę utworzyć folderu " + path; }

}  // namespace devudo
