#pragma once
// Byte streams: an abstract stream, a memory stream and a file stream.
// The file stream opens files with shared reading and writing and never creates
// a file unless asked to; all sizes and offsets are 64-bit here so that a file
// that would pass the format's 2 GiB limit can be seen and refused.
#include <cstdint>
#include <cstdio>
#include <string>

namespace devudo {

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to count bytes; returns how many were read (fewer only at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes all count bytes or throws.
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual int64_t Position() const = 0;
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Size() const = 0;

    // Reads exactly count bytes or throws EReadError.
    void ReadExact(void* buffer, size_t count);
    // Signed 32-bit little-endian integers, as every integer in the formats.
    int32_t ReadInt32();
    void WriteInt32(int32_t value);
    void WriteString(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
};

// Growable in-memory stream (the package is assembled in one before it is appended).
class TMemoryStream : public Stream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override { return position_; }
    void Seek(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }

    const std::string& Bytes() const { return data_; }
    void Clear() { data_.clear(); position_ = 0; }

private:
    std::string data_;
    size_t position_ = 0;
};

// A file opened for one operation. Non-copyable; closing happens in the
// destructor when Close was not called (errors there are swallowed).
class FileStream : public Stream {
public:
    enum class Access {
        Read,       // existing file, reading; others may read and write it
        ReadWrite,  // existing file, reading and writing; never created
        Create,     // created, or truncated when it exists
        // Created, and refused when anything exists at the path: a scratch
        // file never truncates or writes through another's file. Nothing is
        // cut either, which spares a file system that flushes a file cut to
        // nothing when it is closed (ext4 under Wine) that flush.
        CreateNew
    };

    FileStream(const std::string& path, Access access);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override;
    void Seek(int64_t position) override;
    int64_t Size() const override;

    // Cuts the file at size (everything from there to the end is removed).
    void Truncate(int64_t size);
    // Hands what was written to the system, so that it stays when the
    // process is killed; a failure raises EInOutError.
    void Flush();
    // Flushes and closes; a failure raises EInOutError.
    void Close();

private:
    // A C stream must be positioned between writing and reading (either way
    // round); the last direction is kept so Read and Write can do that.
    enum class Direction { None, Reading, Writing };
    void SwitchTo(Direction direction);

    std::FILE* file_ = nullptr;
    std::string path_;
    Direction direction_ = Direction::None;
};

bool FileExists(const std::string& path);    // a file, not a folder
bool FolderExists(const std::string& path);  // a trailing backslash or slash is accepted
// The size of the file at path, asked of the path (the file is not opened: under
// Wine an open and a close are two calls to its server). Raises EInOutError.
int64_t FileSizeAt(const std::string& path);

}  // namespace devudo
