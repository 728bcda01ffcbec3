// The file-system interface on POSIX (see common/FileSystem.h).
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Windows1250.h"

namespace devudo {

std::string SystemPath(const std::string& path) { return Utf8FromWindows1250(path); }

std::string PathFromSystem(const std::string& systemPath) { return Windows1250FromUtf8(systemPath); }

TFileIdentity FileIdentityOf(const std::string& path) {
    TFileIdentity identity;
    struct stat st;
    // An empty path, or one stat cannot reach, leaves Known false, so IsSameFile on it is false.
    // stat follows links, so a link and its target share one identity.
    if (path.empty() || stat(SystemPath(path).c_str(), &st) != 0) return identity;
    identity.Known = true;
    identity.Volume = static_cast<uint64_t>(st.st_dev);
    identity.Index = static_cast<uint64_t>(st.st_ino);
    return identity;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    return IsSameFile(FileIdentityOf(first), FileIdentityOf(second));
}

std::string FolderOfPath(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // The slash is kept: "a/b/c.txt" gives "a/b/", while "c.txt" gives "", so a scratch name then
    // lands in the current folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CreateScratchFileFor(const std::string& target) {
    const std::string folder = FolderOfPath(target);
    const std::string name = SystemPath(folder + ".devudo-XXXXXX");
    // mkstemp replaces the six X's in place, which is why the name is copied into a writable,
    // null-terminated buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        const int code = errno;
        const std::string shown = folder.empty() ? "." : folder;
        const std::string reason = SystemErrorReason(code);
        throw EInOutError("Nie można utworzyć pliku tymczasowego w folderze \"" + shown + "\": " + reason, code,
                          shown, reason);
    }
    // mkstemp makes the file private; the installer gets what the file it
    // replaces had, or what a new file gets.
    struct stat st;
    mode_t mode;
    if (stat(SystemPath(target).c_str(), &st) == 0) {
        // Only the permission bits, including setuid, setgid and sticky, are taken from target.
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and restored at once; 0666 less
        // a mask of 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);
    // The folder's name came from the program and the rest is ASCII: it comes back.
    return PathFromSystem(buffer.data());
}

void MoveIntoPlace(const std::string& source, const std::string& target) {
    // rename replaces a file at target in one step; the scratch file sits in target's own folder,
    // so both are on one file system.
    if (rename(SystemPath(source).c_str(), SystemPath(target).c_str()) != 0) {
        const int code = errno;
        const std::string reason = SystemErrorReason(code);
        throw EInOutError("Nie można zapisać pliku \"" + target + "\": " + reason, code, target, reason);
    }
}

void RemoveFileQuietly(const std::string& path) { unlink(SystemPath(path).c_str()); }

std::FILE* OpenPathFile(const std::string& path, const char* mode) { return std::fopen(SystemPath(path).c_str(), mode); }

std::FILE* CreateNewPathFile(const std::string& path) {
    // O_EXCL makes creation fail when anything, a link included, stands at the path; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = open(SystemPath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "w+b");
    // When fdopen fails, the descriptor is closed here, since no FILE owns it yet.
    if (file == nullptr) close(fd);
    return file;
}

bool PathStatus(const std::string& path, TPathStatus& status) {
    struct stat st;
    if (stat(SystemPath(path).c_str(), &st) != 0) return false;
    status.IsFolder = S_ISDIR(st.st_mode);
    status.Size = static_cast<int64_t>(st.st_size);
    return true;
}

std::string SystemErrorReason(int code) { return ErrnoReason(code); }

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

TFolderItem::TKind KindOf(const std::string& systemPath) {
    struct stat st;
    // lstat, not stat, so a symbolic link is reported as Link rather than as what it points to; an
    // entry that vanished reads as Other.
    if (lstat(systemPath.c_str(), &st) != 0) return TFolderItem::TKind::Other;
    if (S_ISLNK(st.st_mode)) return TFolderItem::TKind::Link;
    if (S_ISDIR(st.st_mode)) return TFolderItem::TKind::Folder;
    return S_ISREG(st.st_mode) ? TFolderItem::TKind::File : TFolderItem::TKind::Other;
}

}  // namespace

std::vector<TFolderItem> ListFolder(const std::string& folder) {
    const std::string systemFolder = SystemPath(folder);
    std::unique_ptr<DIR, DirCloser> dir(opendir(systemFolder.c_str()));
    if (!dir) {
        const int code = errno;
        const std::string reason = SystemErrorReason(code);
        throw EInOutError("Nie można odczytać folderu \"" + folder + "\": " + reason, code, folder, reason);
    }
    // The length of folder plus its separator, cut from each converted path below to leave the
    // entry's name.
    const size_t prefixSize = PathInFolder(folder, "").size();
    std::vector<TFolderItem> items;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string systemPath = PathInFolder(systemFolder, name);
        // Converted as a whole path, so that a refusal names where the file is.
        const std::string path = PathFromSystem(systemPath);
        // For folder "src" and entry "a.txt": path "src/a.txt", prefix 4, Name "a.txt".
        items.push_back({path.substr(prefixSize), KindOf(systemPath)});
    }
    return items;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // A separator is added only when needed: "" and "a/" take the name directly, while "a" becomes
    // "a/".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace devudo
