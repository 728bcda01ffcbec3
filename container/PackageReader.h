#pragma once
// Reads package fields from a stream, never past the package's end.
//
// Every count is checked before anything is read or allocated for it: a
// negative count, or one running past the end of the package, raises
// EPackageError; so does an int32 that does not fit before the end. Blob
// contents are inflated strictly (EDecompressionError otherwise). Every
// message names the field, e.g. "Uszkodzony pakiet: pole „licencja” ...".
#include <cstdint>
#include <string>

#include "common/Blob.h"
#include "common/Stream.h"

namespace devudo {

class PackageReader {
public:
    // Reads from in's current position (normally the package start) up to
    // packageEnd, an absolute position in `in` (PackageStart + PackageLength
    // for a package in a file, the stream's size for one in memory).
    PackageReader(Stream& in, int64_t packageEnd);

    // The absolute position of the next byte to read.
    int64_t Position() const { return position_; }
    // Bytes left before the package's end.
    int64_t Remaining() const { return end_ - position_; }

    int32_t ReadInt32(const std::string& field);
    std::string ReadText(const std::string& field);

    // A blob in one go: its count, then the inflated content.
    std::string ReadBlob(const std::string& field);
    // A blob's count alone, checked; one of the calls below takes its body.
    int32_t ReadCount(const std::string& field);
    // Start-up's count of the banner or the licence: 0 or below stands for an
    // absent picture or text with no body, and reads as 0.
    int32_t ReadOptionalCount(const std::string& field);
    std::string InflateBody(int32_t count, const std::string& field);
    // The body inflated into a file, created or replaced (count 0: empty file),
    // telling progress as common/Blob.h says. Returns the bytes written.
    int64_t InflateBodyToFile(int32_t count, const std::string& path, const std::string& field,
                              const TInflateProgress& progress = nullptr);
    void SkipBody(int32_t count, const std::string& field);

private:
    // Refuses a count that is negative or runs past the end.
    void CheckCount(int64_t count, const std::string& field) const;

    Stream& in_;
    int64_t position_;
    int64_t end_;
};

}  // namespace devudo
