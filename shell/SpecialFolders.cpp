/*
 * Resolves CSIDL folder codes to paths. LookUpSpecialFolder gets the shell's item list, turns it
 * into a UTF-16 path and hands that path to a narrowing function. This lets GetSpecialFolder
 * (strict conversion, which may throw) and SpecialFolderPathOrShortForm share one lookup.
 */
#include "shell/SpecialFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "common/TextUtils.h"
#include "shell/PathNames.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

std::string SpecialFolderFromSystem(WideStringView folder) {
    // A drive root already ends in its backslash; every other folder gets one.
    return IncludeTrailingBackslash(Narrow(folder));
}

namespace {

template <typename NarrowFolder>
int32_t LookUpSpecialFolder(int folderCode, std::string& path, NarrowFolder narrow) {
    // The path is cleared first, so every failure return, and a throw from narrow, leaves it
    // empty.
    path.clear();
    // The shell's memory is handed back whichever way the lookup ends.
    UniqueItemList list;
    // Any result other than S_OK, S_FALSE included, is returned as the status.
    HRESULT result = SHGetSpecialFolderLocation(nullptr, folderCode, list.Receive());
    if (result != S_OK) return static_cast<int32_t>(result);
    if (!list) return static_cast<int32_t>(E_UNEXPECTED);

    wchar_t buffer[MAX_PATH + 1] = {};
    // A virtual folder with no file-system path fails here, or yields an empty buffer, and gets
    // E_UNEXPECTED.
    if (!SHGetPathFromIDListW(list.Get(), buffer) || buffer[0] == L'\0') return static_cast<int32_t>(E_UNEXPECTED);
    path = narrow(buffer);
    return 0;
}

}  // namespace

int32_t GetSpecialFolder(int folderCode, std::string& path) {
    return LookUpSpecialFolder(folderCode, path, SpecialFolderFromSystem);
}

std::string SpecialFolderPath(int folderCode) {
    std::string path;
    // The status is ignored, because path is already empty on failure.
    GetSpecialFolder(folderCode, path);
    return path;
}

}  // namespace devudo

namespace devudo {

std::string SpecialFolderPathOrShortForm(int folderCode) {
    std::string path;
    // The status is dropped here too, and path stays empty on failure.
    LookUpSpecialFolder(folderCode, path, [](WideStringView folder) {
        return IncludeTrailingBackslash(NarrowPathOrShortForm(folder));
    });
    return path;
}

}  // namespace devudo
