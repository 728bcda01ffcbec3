#include "app/installer/UnpackFolder.h"

#include <windows.h>

#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/WinHandles.h"

namespace devudo {

std::string DeepestExistingFolder(const std::string& folder) {
    std::string path = IncludeTrailingBackslash(folder);
    while (!path.empty()) {
        if (FolderExists(path)) return path;
        // One level up: the name before the trailing backslash goes.
        const size_t cut = path.find_last_of("\\/", path.size() - 2);
        if (cut == std::string::npos || path.size() < 2) break;
        path.erase(cut + 1);
    }
    return std::string();
}

TUnpackFolder::TUnpackFolder(const std::string& installationFolder) {
    const std::string parent = DeepestExistingFolder(installationFolder);
    if (parent.empty()) return;
    // Named by the process: an older folder of the same name (a run that was
    // killed) is never taken over.
    const std::string path = parent + "~devudo-" + std::to_string(GetCurrentProcessId()) + ".tmp\\";
    if (CreateDirectoryA(path.c_str(), nullptr)) path_ = path;
}

void TUnpackFolder::Remove() {
    if (path_.empty()) return;
    {
        WIN32_FIND_DATAA found;
        UniqueFindHandle search(FindFirstFileA((path_ + "*").c_str(), &found));
        if (search) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                    DeleteFileA((path_ + found.cFileName).c_str());
                }
            } while (FindNextFileA(search.Get(), &found));
        }
    }
    RemoveDirectoryA(path_.c_str());
    path_.clear();
}

}  // namespace devudo
