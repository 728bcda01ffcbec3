#pragma once
// Writes package fields in their three encodings at a stream's position:
// int32 (4 bytes, little-endian), text field (int32 byte count, then the
// bytes) and blob (int32 count, then one level-1 zlib stream; 0 when empty).
#include <cstdint>
#include <string>

#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Stream.h"

namespace devudo {

class PackageWriter {
public:
    // Every field is written when its call returns.
    explicit PackageWriter(Stream& out) : out_(out) {}
    // Every field is queued in the pipeline (which writes to out), so file
    // blobs are deflated side by side; the caller ends with pipeline.Finish().
    PackageWriter(Stream& out, TBlobPipeline& pipeline) : out_(out), pipeline_(&pipeline) {}

    void WriteInt32(int32_t value);
    // A text of 2 GiB or more raises ESizeLimitError.
    void WriteText(const std::string& text);
    // The content compressed; empty content is the count 0.
    void WriteBlob(const std::string& content);
    // The file compressed segment by segment (see devudo::WriteFileBlob).
    void WriteFileBlob(const std::string& path, const BlobProgress& progress = {});

private:
    void Put(std::string bytes);

    Stream& out_;
    TBlobPipeline* pipeline_ = nullptr;
};

}  // namespace devudo
