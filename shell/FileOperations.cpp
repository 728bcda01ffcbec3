#include "shell/FileOperations.h"

#include <windows.h>

#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/PathNames.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

bool IsDotEntry(const wchar_t* name) { return WideStringView(name) == L"." || WideStringView(name) == L".."; }

// Paths that are never worked on: an empty one would name the current folder,
// and a bare drive ("C:", all that is left of "C:\") that drive's current
// folder, usually its root.
bool IsRefusedFolder(const std::string& path) { return path.empty() || (path.size() == 2 && path[1] == ':'); }

bool IsFolderLink(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The walks below stay wide: a name inside a folder may have no Windows-1250
// form, and it is deleted by the name the system gave.
// What is not there as a file counts as deleted.
bool DeleteWideFile(const WideString& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    if (!SetFileAttributesW(path.c_str(), 0)) return false;
    return DeleteFileW(path.c_str()) != FALSE;
}

// A folder link goes as a link: its own flags cleared, the link removed.
bool RemoveFolderLink(const WideString& path) {
    SetFileAttributesW(path.c_str(), 0);
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

bool DeleteWideTree(const WideString& path);

bool RemoveSubfolder(const WideString& path, const WIN32_FIND_DATAW& entry) {
    return IsFolderLink(entry) ? RemoveFolderLink(path) : DeleteWideTree(path);
}

// Walks the folder's entries ("." and ".." left out) until visit returns
// false. Returns false when the walk was stopped, true when it ran to its end
// or could not start (a missing folder).
template <typename Visit>
bool ForEachEntry(const WideString& folder, Visit visit) {
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!find) return true;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        if (!visit(entry)) return false;
    } while (FindNextFileW(find.Get(), &entry));
    return true;
}

bool DeleteWideTree(const WideString& path) {
    const bool emptied = ForEachEntry(path, [&](const WIN32_FIND_DATAW& entry) {
        const WideString entryPath = path + L"\\" + entry.cFileName;
        return IsFolder(entry) ? RemoveSubfolder(entryPath, entry) : DeleteWideFile(entryPath);
    });
    return emptied && RemoveDirectoryW(path.c_str()) != FALSE;
}

}  // namespace

std::string StripFolderPath(const std::string& folder) { return TrimRightChars(folder, " \\"); }

bool IsFolderEmpty(const std::string& folder) {
    const std::string bare = TrimRightChars(folder, "\\");
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW(Widen(bare + "\\*.*").c_str(), &entry));
    if (!find) return false;
    do {
        if (!IsDotEntry(entry.cFileName)) return false;
    } while (FindNextFileW(find.Get(), &entry));
    return true;
}

std::string ProgramFilePath() {
    // Grown until the whole path fits: a program may lie deeper than MAX_PATH.
    WideString path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()))) >= path.size() &&
           path.size() < 32768)
        path.resize(path.size() * 2);
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    // Started by a short (8.3) name, the program names itself so; the record
    // holds long names, unless the long one has no Windows-1250 form.
    const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
    WideString longPath(needed, L'\0');
    const DWORD longLength = needed > 0 ? GetLongPathNameW(path.c_str(), &longPath[0], needed) : 0;
    if (longLength > 0 && longLength < needed) longPath.resize(longLength);
    return NarrowPathOrShortForm(longLength > 0 && longLength < needed ? longPath : path);
}

namespace {

bool FolderIdentity(const std::string& folder, BY_HANDLE_FILE_INFORMATION& identity) {
    UniqueHandle handle(CreateFileW(Widen(folder).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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
        return DeleteWideFile(Widen(path));
    } catch (...) {
        return false;
    }
}

bool DeleteTree(const std::string& folder) {
    const std::string path = StripFolderPath(folder);
    if (IsRefusedFolder(path)) return false;
    return DeleteWideTree(Widen(path));
}

FolderEmptying EmptyFolder(const std::string& folder) {
    FolderEmptying result;
    const std::string path = StripFolderPath(folder);
    if (IsRefusedFolder(path)) return result;
    const WideString widePath = Widen(path);
    result.emptied = ForEachEntry(widePath, [&](const WIN32_FIND_DATAW& entry) {
        const WideString entryPath = widePath + L"\\" + entry.cFileName;
        if (IsFolder(entry)) return RemoveSubfolder(entryPath, entry);
        if (DeleteWideFile(entryPath)) return true;
        // Only shown to the user.
        result.undeletableFile = NarrowForDisplay(entry.cFileName);
        return false;
    });
    return result;
}

bool CopyFileTo(const std::string& source, const std::string& target, bool overwrite) {
    const bool targetExists = FileExists(target);
    if (targetExists && !overwrite) return true;
    if (!FileExists(source))
        throw EInOutError("Plik nie istnieje: " + source, ERROR_FILE_NOT_FOUND, source);
    const WideString wideTarget = Widen(target);
    if (targetExists && !SetFileAttributesW(wideTarget.c_str(), 0)) return false;
    return CopyFileW(Widen(source).c_str(), wideTarget.c_str(), overwrite ? FALSE : TRUE) != FALSE;
}

}  // namespace devudo
