// The file-system interface on Windows (see common/FileSystem.h).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "shell/SystemErrorText.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// A handle that only asks about the file; any sharing, folders too.
UniqueHandle OpenForQuery(const std::string& path) {
    // An access mask of 0 asks for no read or write right, so the open works on files that others
    // hold open. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
    return UniqueHandle(CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The colon counts as a separator, so a drive-relative name such as "C:file" splits after "C:".
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

// An empty path, or one that cannot be opened or queried, leaves Known false. Otherwise Index puts
// the high half in the upper 32 bits and the low half below it.
TFileIdentity FileIdentityOf(const std::string& path) {
    TFileIdentity identity;
    if (path.empty()) return identity;
    const UniqueHandle file = OpenForQuery(path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !GetFileInformationByHandle(file.Get(), &info)) return identity;
    identity.Known = true;
    identity.Volume = info.dwVolumeSerialNumber;
    identity.Index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    return IsSameFile(FileIdentityOf(first), FileIdentityOf(second));
}

// Keeps everything up to and including the last separator: "C:\a\b.txt" gives "C:\a\", "C:b.txt"
// gives "C:", and "b.txt" gives "".
std::string FolderOfPath(const std::string& path) {
    std::string::size_type cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    return path.substr(0, cut);
}

// GetTempFileNameW with 0 as its number creates the file itself, with the prefix "dvd", in the
// target's folder (or "." for a bare name). That puts the file on the target's volume, which
// MoveFileExW needs without MOVEFILE_COPY_ALLOWED.
std::string CreateScratchFileFor(const std::string& target) {
    const std::string folder = FolderOfPath(target);
    const std::string shown = folder.empty() ? "." : folder;
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(Widen(shown).c_str(), L"dvd", 0, name) == 0) {
        const DWORD code = GetLastError();
        const std::string reason = SystemErrorReason(static_cast<int>(code));
        throw EInOutError("Nie można utworzyć pliku tymczasowego w folderze \"" + shown + "\": " + reason,
                          static_cast<int>(code), shown, reason);
    }
    return Narrow(name);
}

void MoveIntoPlace(const std::string& source, const std::string& target) {
    // An older file's read-only, hidden or system flag would refuse the
    // replacement; it goes, as a copy over the file would clear it, and comes
    // back when the move fails.
    const WideString wideTarget = Widen(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const DWORD blocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // Only an existing plain file carrying one of the three flags is changed, and its other
    // attributes are kept. cleared stays false when nothing was changed or the change failed, so
    // only a flag that was really removed gets restored.
    const bool cleared = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                         (attributes & blocking) != 0 && SetFileAttributesW(wideTarget.c_str(), attributes & ~blocking);
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    if (!MoveFileExW(Widen(source).c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The code is read at once, before SetFileAttributesW can overwrite the last error.
        const DWORD code = GetLastError();
        if (cleared) SetFileAttributesW(wideTarget.c_str(), attributes);
        const std::string reason = SystemErrorReason(static_cast<int>(code));
        throw EInOutError("Nie można zapisać pliku \"" + target + "\": " + reason, static_cast<int>(code), target,
                          reason);
    }
}

// Every failure, a missing file included, is ignored.
void RemoveFileQuietly(const std::string& path) { DeleteFileW(Widen(path).c_str()); }

std::FILE* OpenPathFile(const std::string& path, const char* mode) {
    return _wfopen(Widen(path).c_str(), Widen(mode).c_str());
}

// _O_EXCL makes the open fail when the path exists, so a returned file was always just created.
// _O_NOINHERIT keeps the descriptor out of child processes. When _fdopen fails, the descriptor is
// closed, but the newly created file stays on disk.
std::FILE* CreateNewPathFile(const std::string& path) {
    const int fd = _wopen(Widen(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "w+b");
    if (file == nullptr) _close(fd);
    return file;
}

bool PathStatus(const std::string& path, TPathStatus& status) {
    struct _stati64 st;
    // _wstati64 reports a 64-bit size. When the path cannot be queried, the result is false and
    // status is left untouched.
    if (_wstati64(Widen(path).c_str(), &st) != 0) return false;
    status.IsFolder = (st.st_mode & _S_IFDIR) != 0;
    status.Size = static_cast<int64_t>(st.st_size);
    return true;
}

namespace {

[[noreturn]] void RefuseFolder(const std::string& folder, DWORD code) {
    const std::string reason = SystemErrorReason(static_cast<int>(code));
    throw EInOutError("Nie można odczytać folderu \"" + folder + "\": " + reason, static_cast<int>(code), folder, reason);
}

}  // namespace

std::vector<TFolderItem> ListFolder(const std::string& folder) {
    WIN32_FIND_DATAW data;
    // FindExInfoBasic skips short names, and FIND_FIRST_EX_LARGE_FETCH asks for larger batches of
    // entries.
    UniqueFindHandle find(FindFirstFileExW(Widen(PathInFolder(folder, "*")).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    std::vector<TFolderItem> items;
    if (!find) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return items;  // a drive's empty root has no "." either
        RefuseFolder(folder, code);
    }
    // prefix is the folder with a separator added where needed, so substr(prefix.size()) leaves
    // only the entry's own name.
    const std::string prefix = PathInFolder(folder, "");
    const WideString widePrefix = Widen(prefix);
    do {
        const WideStringView name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        // Converted as a whole path, so that a refusal names where the file is.
        const std::string path = Narrow(widePrefix + WideString(name));
        TFolderItem item{path.substr(prefix.size()), {}};
        // A reparse point is reported as Link even when it is also a folder.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            item.Kind = TFolderItem::TKind::Link;
        else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            item.Kind = TFolderItem::TKind::Folder;
        else
            item.Kind = TFolderItem::TKind::File;
        items.push_back(std::move(item));
    } while (FindNextFileW(find.Get(), &data));
    // FindNextFileW ends the loop both at the end and on an error. Only ERROR_NO_MORE_FILES means
    // the listing is complete; any other code throws.
    if (GetLastError() != ERROR_NO_MORE_FILES) RefuseFolder(folder, GetLastError());
    return items;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // No backslash is added after an existing separator or to an empty folder: "C:" with "x" gives
    // "C:x", and "" with "x" gives "x".
    return folder.empty() || IsSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

std::string SystemErrorReason(int code) {
    const uint32_t windowsCode = static_cast<uint32_t>(code);
    // The program's own text for a common code comes first. Otherwise the result is the system's
    // message with trailing blanks and full stops removed, or "błąd systemu nr <code>" when the
    // system has no message.
    std::string own = CommonWindowsErrorReason(windowsCode);
    if (!own.empty()) return own;
    std::string message = SystemErrorText(windowsCode);
    // The system's message ends with a full stop.
    while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
    if (message.empty()) return "błąd systemu nr " + std::to_string(windowsCode);
    return message;
}

}  // namespace devudo
