#pragma once
// Writes package fields in their three encodings at a stream's position:
// int32 (4 bytes, little-endian), text field (int32 byte count, then the
// bytes) and blob (int32 count, then one level-1 zlib stream; 0 when empty).
#include <cstdint>
#include <string>

#include "common/Blob.h"
#include "common/Stream.h"

namespace devudo {

class PackageWriter {
public:
    explicit PackageWriter(Stream& out) : out_(out) {}

    void WriteInt32(int32_t value) { out_.WriteInt32(value); }
    // A text of 2 GiB or more raises ESizeLimitError.
    void WriteText(const std::string& text);
    // The content compressed; empty content is the count 0.
    void WriteBlob(const std::string& content) { devudo::WriteBlob(out_, content); }
    // The file compressed chunk by chunk (see devudo::WriteFileBlob).
    BlobWriteResult WriteFileBlob(const std::string& path, const BlobProgress& progress = {}) {
        return devudo::WriteFileBlob(out_, path, progress);
    }

private:
    Stream& out_;
};

}  // namespace devudo
