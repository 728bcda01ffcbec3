#include "shell/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "common/TextUtils.h"
#include "shell/WinHandles.h"

namespace devudo {

int32_t GetSpecialFolder(int folderCode, std::string& path) {
    path.clear();
    // The shell's memory is handed back whichever way the lookup ends.
    UniqueItemList list;
    HRESULT result = SHGetSpecialFolderLocation(nullptr, folderCode, list.Receive());
    if (result != S_OK) return static_cast<int32_t>(result);
    if (!list) return static_cast<int32_t>(E_UNEXPECTED);

    char buffer[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListA(list.Get(), buffer) || buffer[0] == '\0') return static_cast<int32_t>(E_UNEXPECTED);
    // A drive root already ends in its backslash; every other folder gets one.
    path = IncludeTrailingBackslash(buffer);
    return 0;
}

std::string SpecialFolderPath(int folderCode) {
    std::string path;
    GetSpecialFolder(folderCode, path);
    return path;
}

}  // namespace devudo
