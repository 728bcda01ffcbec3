/*
 * Implements the byte streams. Stream provides exact reads and little-endian 32-bit integers on
 * top of a subclass's Read and Write, TMemoryStream works over a string, and FileStream works over
 * a C FILE. File failures go through ThrowIo, which builds an EInOutError carrying the message,
 * the OS error code and its reason. Most failing calls clear errno (and _doserrno on Windows)
 * first, so the reason belongs to that call. FileStream remembers its last direction so that a
 * switch between reading and writing passes through a seek.
 */
#include "common/Stream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#include "common/Errors.h"
#include "common/FileSystem.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace devudo {

namespace {

#ifdef _WIN32
// On Windows the runtime's system error code is preferred when it is set; otherwise errno is used.
int LastOsError() { return _doserrno != 0 ? static_cast<int>(_doserrno) : errno; }
int SeekFile(std::FILE* f, int64_t offset) { return fseeko64(f, offset, SEEK_SET); }
int64_t TellFile(std::FILE* f) { return ftello64(f); }
int TruncateFile(std::FILE* f, int64_t size) { return _chsize_s(_fileno(f), size) == 0 ? 0 : -1; }
#else
int LastOsError() { return errno; }
int SeekFile(std::FILE* f, int64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET); }
int64_t TellFile(std::FILE* f) { return ftello(f); }
int TruncateFile(std::FILE* f, int64_t size) { return ftruncate(fileno(f), static_cast<off_t>(size)); }
#endif

void ResetOsError() {
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

// The reason in the program's own words: on Windows from the system's error
// code when the runtime kept one, else (and on POSIX) from errno.
std::string OsErrorReason() {
#ifdef _WIN32
    if (_doserrno != 0) return SystemErrorReason(static_cast<int>(_doserrno));
    return errno != 0 ? ErrnoReason(errno) : std::string();
#else
    return errno != 0 ? SystemErrorReason(errno) : std::string();
#endif
}

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path) {
    int code = LastOsError();
    std::string message = what + " \"" + path + "\"";
    const std::string reason = OsErrorReason();
    // With no recorded reason, the message ends at the quoted path.
    if (!reason.empty()) message += ": " + reason;
    throw EInOutError(message, code, path, reason);
}

std::string StripTrailingSeparators(std::string path) {
    // Trailing slashes and backslashes are removed, but a lone separator and a drive root such as
    // "C:\" are kept; "D:\data\\" becomes "D:\data".
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) {
        if (path.size() == 3 && path[1] == ':') break;  // keep "C:\"
        path.pop_back();
    }
    return path;
}

bool StatPath(const std::string& path, bool wantFolder) {
    if (path.empty()) return false;
    TPathStatus status;
    // A path of the other kind, such as a folder when a file is wanted, counts as absent.
    return PathStatus(StripTrailingSeparators(path), status) && status.IsFolder == wantFolder;
}

}  // namespace

void Stream::ReadExact(void* buffer, size_t count) {
    // A short read throws instead of returning a count, so callers reading fixed layouts need no
    // checks.
    if (Read(buffer, count) != count) throw EReadError("Błąd odczytu strumienia: dane kończą się przedwcześnie");
}

int32_t Stream::ReadInt32() {
    unsigned char b[4];
    ReadExact(b, 4);
    // Little-endian order: the bytes 01 00 00 80 give 0x80000001, which is read as a negative
    // int32.
    uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                 (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return static_cast<int32_t>(v);
}

void Stream::WriteInt32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Write(b, 4);
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // A position past the end, which Seek allows, reads nothing instead of underflowing.
    size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    size_t n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    // Writing past the end first pads the gap with zero bytes.
    if (position_ > data_.size()) data_.resize(position_, '\0');
    // Only the bytes already present are overwritten and the rest extends the string. With size
    // 10, position 8 and count 5, two bytes are replaced, three are appended, and the size becomes
    // 13.
    size_t overlap = data_.size() - position_;
    if (overlap > count) overlap = count;
    data_.replace(position_, overlap, static_cast<const char*>(buffer), count);
    position_ += count;
}

void TMemoryStream::Seek(int64_t position) {
    if (position < 0) throw EReadError("Błąd pozycjonowania strumienia");
    // Seeking beyond the end is allowed; the gap only appears on the next write.
    position_ = static_cast<size_t>(position);
}

FileStream::FileStream(const std::string& path, Access access) : path_(path) {
    // Create opens with "w+b", which empties an existing file; CreateNew goes through
    // CreateNewPathFile instead.
    const char* mode = access == Access::Read ? "rb" : access == Access::ReadWrite ? "r+b" : "w+b";
    ResetOsError();
    if (path.empty()) {
        file_ = nullptr;
    } else if (access == Access::CreateNew) {
        file_ = CreateNewPathFile(path);
    } else {
        file_ = OpenPathFile(path, mode);
    }
    if (file_ == nullptr) {
        // An empty path never reaches the system, so ENOENT is set to give the message a reason.
        if (path.empty()) errno = ENOENT;
        const bool creating = access == Access::Create || access == Access::CreateNew;
        ThrowIo(creating ? "Nie można utworzyć pliku" : "Nie można otworzyć pliku", path);
    }
}

FileStream::~FileStream() {
    if (file_ != nullptr) std::fclose(file_);
}

FileStream::FileStream(FileStream&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), direction_(other.direction_) {
    // The moved-from stream holds no file, so its destructor closes nothing.
    other.file_ = nullptr;
}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
    if (this != &other) {
        if (file_ != nullptr) std::fclose(file_);
        file_ = other.file_;
        path_ = std::move(other.path_);
        direction_ = other.direction_;
        other.file_ = nullptr;
    }
    return *this;
}

void FileStream::SwitchTo(Direction direction) {
    // C streams need a positioning call between a read and a following write, or the reverse; a
    // zero seek from the current place supplies it. After Seek the direction is None, so no extra
    // seek follows.
    if (direction_ != Direction::None && direction_ != direction) {
        ResetOsError();
        if (std::fseek(file_, 0, SEEK_CUR) != 0) ThrowIo("Błąd pozycjonowania w pliku", path_);
    }
    direction_ = direction;
}

size_t FileStream::Read(void* buffer, size_t count) {
    if (count == 0) return 0;
    SwitchTo(Direction::Reading);
    ResetOsError();
    size_t n = std::fread(buffer, 1, count, file_);
    // Reaching the end of the file gives a short count without an exception; only a stream error
    // throws.
    if (n < count && std::ferror(file_)) ThrowIo("Błąd odczytu pliku", path_);
    return n;
}

void FileStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    SwitchTo(Direction::Writing);
    ResetOsError();
    const size_t written = std::fwrite(buffer, 1, count, file_);
    if (written != count) {
        // A write cut short may come before the system says why (Wine takes
        // what still fits on a full disk and reports that part as done): one
        // more write of the rest brings the reason. The file is bad either way.
        ResetOsError();
        std::fwrite(static_cast<const char*>(buffer) + written, 1, count - written, file_);
        ThrowIo("Błąd zapisu pliku", path_);
    }
}

int64_t FileStream::Position() const {
    int64_t p = TellFile(file_);
    if (p < 0) ThrowIo("Błąd pozycjonowania w pliku", path_);
    return p;
}

void FileStream::Seek(int64_t position) {
    ResetOsError();
    if (position < 0 || SeekFile(file_, position) != 0) ThrowIo("Błąd pozycjonowania w pliku", path_);
    direction_ = Direction::None;
}

int64_t FileStream::Size() const {
    // Buffered writes are flushed first so that the size fstat reports includes them.
    std::fflush(file_);
#ifdef _WIN32
    struct _stati64 st;
    int rc = _fstati64(_fileno(file_), &st);
#else
    struct stat st;
    int rc = fstat(fileno(file_), &st);
#endif
    if (rc != 0) ThrowIo("Nie można odczytać rozmiaru pliku", path_);
    return static_cast<int64_t>(st.st_size);
}

void FileStream::Truncate(int64_t size) {
    ResetOsError();
    // Pending buffered data is flushed before the cut so it cannot land beyond the new end; Seek
    // then places the position at the new size.
    if (std::fflush(file_) != 0 || TruncateFile(file_, size) != 0) ThrowIo("Nie można skrócić pliku", path_);
    Seek(size);
}

void FileStream::Flush() {
    if (file_ == nullptr) return;
    ResetOsError();
    if (std::fflush(file_) != 0) ThrowIo("Błąd zapisu pliku", path_);
}

void FileStream::Close() {
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    // The handle is cleared before fclose, so a failing close throws without leaving a pointer
    // that the destructor would close again.
    file_ = nullptr;
    ResetOsError();
    if (std::fclose(f) != 0) ThrowIo("Błąd zamykania pliku", path_);
}

// Only a file counts; a folder at the path gives false.
bool FileExists(const std::string& path) { return StatPath(path, false); }

int64_t FileSizeAt(const std::string& path) {
    ResetOsError();
    TPathStatus status;
    // Unlike the existence checks, the path is used as given, without stripping trailing
    // separators, and a missing path throws instead of giving a value.
    if (path.empty() || !PathStatus(path, status)) {
        if (path.empty()) errno = ENOENT;
        ThrowIo("Nie można odczytać rozmiaru pliku", path);
    }
    return status.Size;
}
bool FolderExists(const std::string& path) { return StatPath(path, true); }

}  // namespace devudo
