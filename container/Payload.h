#pragma once
// TPayload: the package appended to an executable, seen through its trailer.
// It tells whether a file carries a package and where it lies, cuts a package
// off and appends a new one. It never reads or interprets package bytes.
//
// The file is opened only inside one operation, always shared for reading and
// writing, and never created: a missing file is an EInOutError.
#include <cstdint>
#include <string>

#include "common/Stream.h"
#include "container/PayloadTrailer.h"

namespace devudo {

class TPayloadAppender;

class TPayload {
public:
    // Create: remembers the path, opens the file read-only, reads its trailer
    // and closes it. A file of 41 bytes or less, or one that does not end in a
    // valid trailer, carries no package.
    explicit TPayload(const std::string& fileName);

    const std::string& FileName() const { return fileName_; }
    const TPayloadTrailer& Trailer() const { return trailer_; }
    // True when the recorded package length is above 0 (signed).
    bool HasPayload() const { return trailer_.PackageLength > 0; }
    int32_t PackageStart() const { return trailer_.PackageStart; }
    int32_t PackageLength() const { return trailer_.PackageLength; }

    // Cuts package and trailer off the end of the file. The cut lies at
    // file size - PackageLength - 41 (not at PackageStart); a recorded length
    // that the file cannot hold raises EInOutError, leaving file and trailer
    // as they were. Nothing happens without a package.
    void RemovePayload();
    // Replaces any package by count bytes from buffer and a new trailer. A
    // count of 0 or below leaves the file bare. A file that would reach 2 GiB
    // raises ESizeLimitError (the old package is cut off by then).
    void SetPayload(const void* buffer, int64_t count);
    void SetPayloadFromString(const std::string& bytes);
    // The stream's whole contents from position 0.
    void SetPayloadFromStream(TMemoryStream& stream);

private:
    friend class TPayloadAppender;
    enum class Mode { Read = 0, ReadWrite = 2 };

    FileStream OpenTarget(Mode mode) const;
    static void CloseTarget(FileStream& file);
    void ReadTrailer(FileStream& file);
    void InitTrailer() { trailer_.Init(); }
    // Offsets and lengths are signed 32-bit: the file with its package and
    // trailer must stay below 2 GiB, or ESizeLimitError.
    void CheckPackageFits(int64_t bareSize, int64_t packageLength) const;

    std::string fileName_;
    TPayloadTrailer trailer_;
};

}  // namespace devudo
