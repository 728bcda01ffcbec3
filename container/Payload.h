#pragma once
// TPayload: the package appended to an executable, seen through its trailer.
// It tells whether a file carries a package and where it lies, cuts a package
// off and appends a new one. It never reads or interprets package bytes.
//
// The file is opened only inside one operation, always shared for reading and
// writing, and never created: a missing file is an EInOutError.
//
// A signed file (an Authenticode certificate table ends it, see PeImage.h)
// keeps its trailer right before that table; the package itself lies where
// the trailer says, as in an unsigned file.
#include <cstdint>
#include <string>

#include "common/Stream.h"
#include "container/PayloadTrailer.h"

namespace devudo {

class TPayloadAppender;

// Where a file's payload trailer lies: right before a certificate table that
// ends the file (before the up to 7 zero bytes that align the table), else at
// the file's end. Bytes that may be anything: a read error is an EReadError.
struct TTrailerPlace {
    int64_t End = 0;          // just past the trailer, or where it would end
    TPayloadTrailer Trailer;  // cleared when no trailer with the marker ends there
    bool Signed = false;      // a certificate table ends the file
};
TTrailerPlace FindPayloadTrailer(Stream& file);

class TPayload {
public:
    // Create: remembers the path, opens the file read-only, reads its trailer
    // and closes it. A file of 41 bytes or less, or one whose trailer place
    // (FindPayloadTrailer) holds no valid trailer, carries no package.
    explicit TPayload(const std::string& fileName);

    const std::string& FileName() const { return fileName_; }
    const TPayloadTrailer& Trailer() const { return trailer_; }
    // True when the recorded package length is above 0 (signed).
    bool HasPayload() const { return trailer_.PackageLength > 0; }
    int32_t PackageStart() const { return trailer_.PackageStart; }
    int32_t PackageLength() const { return trailer_.PackageLength; }

    // Cuts package and trailer off the end of the file, leaving the bare
    // program. The cut lies at the trailer's end - PackageLength - 41 (not at
    // PackageStart); a recorded length that the file cannot hold raises
    // EInOutError, leaving file and trailer as they were.
    // A signature covered what is cut, so it goes as well: a certificate
    // table that ends the file (before or after the cut) is cut off with its
    // alignment, and a program whose headers name a signature gets its
    // security entry cleared and its checksum recomputed. Nothing happens to
    // a file without package and without such a table.
    void RemovePayload();
    // Replaces any package by count bytes from buffer and a new trailer. A
    // count of 0 or below leaves the file bare (and unsigned, as
    // RemovePayload). A file that would reach 2 GiB raises ESizeLimitError
    // (the old package is cut off by then).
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
    void InitTrailer() {
        trailer_.Init();
        signed_ = false;
    }
    // Offsets and lengths are signed 32-bit: the file with its package and
    // trailer must stay below 2 GiB, or ESizeLimitError naming shownName.
    static void CheckPackageFits(int64_t bareSize, int64_t packageLength, const std::string& shownName);

    std::string fileName_;
    TPayloadTrailer trailer_;
    bool signed_ = false;  // a certificate table ended the file when it was read
};

}  // namespace devudo
