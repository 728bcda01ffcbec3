#include "shell/FileOperations.h"

#include <windows.h>

#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

bool IsDotEntry(const char* name) { return std::string(name) == "." || std::string(name) == ".."; }

// Paths that are never worked on: an empty one would name the current folder,
// and a bare drive ("C:", all that is left of "C:\") that drive's current
// folder, usually its root.
bool IsRefusedFolder(const std::string& path) { return path.empty() || (path.size() == 2 && path[1] == ':'); }

bool IsFolderLink(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A folder link goes as a link: its own flags cleared, the link removed.
bool RemoveFolderLink(const std::string& path) {
    SetFileAttributesA(path.c_str(), 0);
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool RemoveSubfolder(const std::string& path, const WIN32_FIND_DATAA& entry) {
    return IsFolderLink(entry) ? RemoveFolderLink(path) : DeleteTree(path);
}

// Walks the folder's entries ("." and ".." left out) until visit returns
// false. Returns false when the walk was stopped, true when it ran to its end
// or could not start (a missing folder).
template <typename Visit>
bool ForEachEntry(const std::string& folder, Visit visit) {
    WIN32_FIND_DATAA entry;
    UniqueFindHandle find(FindFirstFileA((folder + "\\*.*").c_str(), &entry));
    if (!find) return true;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        if (!visit(entry)) return false;
    } while (FindNextFileA(find.Get(), &entry));
    return true;
}

}  // namespace

std::string StripFolderPath(const std::string& folder) { return TrimRightChars(folder, " \\"); }

bool IsFolderEmpty(const std::string& folder) {
    const std::string bare = TrimRightChars(folder, "\\");
    WIN32_FIND_DATAA entry;
    UniqueFindHandle find(FindFirstFileA((bare + "\\*.*").c_str(), &entry));
    if (!find) return false;
    do {
        if (!IsDotEntry(entry.cFileName)) return false;
    } while (FindNextFileA(find.Get(), &entry));
    return true;
}

std::string ProgramFilePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    // Started by a short (8.3) name, the program names itself so; the record
    // holds long names.
    char longPath[MAX_PATH + 1] = {};
    const DWORD longLength = GetLongPathNameA(path, longPath, MAX_PATH);
    if (longLength > 0 && longLength < MAX_PATH) return std::string(longPath, longLength);
    return std::string(path, length);
}

namespace {

bool FolderIdentity(const std::string& folder, BY_HANDLE_FILE_INFORMATION& identity) {
    UniqueHandle handle(CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.Valid() && GetFileInformationByHandle(handle.Get(), &identity) != FALSE;
}

}  // namespace

bool IsSameFolder(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (!FolderIdentity(first, a) || !FolderIdentity(second, b)) return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

bool ForceDeleteFile(const std::string& path) {
    try {
        if (!FileExists(path)) return true;
        if (!SetFileAttributesA(path.c_str(), 0)) return false;
        return DeleteFileA(path.c_str()) != FALSE;
    } catch (...) {
        return false;
    }
}

bool DeleteTree(const std::string& folder) {
    const std::string path = StripFolderPath(folder);
    if (IsRefusedFolder(path)) return false;
    bool emptied = ForEachEntry(path, [&](const WIN32_FIND_DATAA& entry) {
        const std::string entryPath = path + "\\" + entry.cFileName;
        return IsFolder(entry) ? RemoveSubfolder(entryPath, entry) : ForceDeleteFile(entryPath);
    });
    if (!emptied) return false;
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

FolderEmptying EmptyFolder(const std::string& folder) {
    FolderEmptying result;
    const std::string path = StripFolderPath(folder);
    if (IsRefusedFolder(path)) return result;
    result.emptied = ForEachEntry(path, [&](const WIN32_FIND_DATAA& entry) {
        const std::string entryPath = path + "\\" + entry.cFileName;
        if (IsFolder(entry)) return RemoveSubfolder(entryPath, entry);
        if (ForceDeleteFile(entryPath)) return true;
        result.undeletableFile = entry.cFileName;
        return false;
    });
    return result;
}

bool CopyFileTo(const std::string& source, const std::string& target, bool overwrite) {
    const bool targetExists = FileExists(target);
    if (targetExists && !overwrite) return true;
    if (!FileExists(source))
        throw EInOutError("Plik nie istnieje: " + source, ERROR_FILE_NOT_FOUND, source);
    if (targetExists && !SetFileAttributesA(target.c_str(), 0)) return false;
    return CopyFileA(source.c_str(), target.c_str(), overwrite ? FALSE : TRUE) != FALSE;
}

}  // namespace devudo
