#pragma once
// File blobs written while they are read: a file passes through in segments
// (see kBlobSegmentSize in Blob.h) that worker threads deflate side by side,
// joined into the blob's one zlib stream in order. The inflating side of such
// blobs is common/SegmentedInflate.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/Stream.h"

namespace devudo {

// Called after every segment with the number of source bytes consumed so far.
using BlobProgress = std::function<void(int64_t sourceBytesDone)>;

struct BlobWriteResult {
    int64_t SourceBytes = 0;  // bytes read from the source
    int32_t BlobBytes = 0;    // the blob's count (compressed bytes)
};

// Writes the file at sourcePath as a blob at out's position: a placeholder
// count, the stream deflated segment by segment (threads as TBlobPipeline
// takes them), then the real count written by moving back; out is left at the
// blob's end. An empty file is the count 0.
// A source of 2 GiB or more, or a blob that would pass INT32_MAX bytes, raises
// ESizeLimitError naming the file (out then holds a partial blob; the caller
// cuts it off).
BlobWriteResult WriteFileBlob(Stream& out, const std::string& sourcePath, const BlobProgress& progress = {},
                              unsigned threads = 0);
// Writes a run of fields in order at out's position while the file blobs
// among them are deflated by worker threads. A file is read as the workers
// keep up: a few segments per thread are in flight, whatever the file sizes.
// Nothing is complete before Finish; left without it (an exception), the
// pipeline stops its workers and out holds a partial run the caller cuts off.
class TBlobPipeline {
public:
    // threads: workers that deflate side by side; 0: one per processor; 1:
    // everything on the calling thread. The bytes written do not depend on it.
    explicit TBlobPipeline(Stream& out, unsigned threads = 0);
    ~TBlobPipeline();
    TBlobPipeline(const TBlobPipeline&) = delete;
    TBlobPipeline& operator=(const TBlobPipeline&) = delete;

    // Bytes written as they are, after everything queued before them.
    void WriteBytes(std::string bytes);
    // The file at sourcePath as a blob (see devudo::WriteFileBlob); the file
    // is read in full before this returns, progress called after every segment.
    // Returns the bytes read; the blob's count is known after Finish.
    int64_t WriteFileBlob(const std::string& sourcePath, const BlobProgress& progress = {});
    // Writes everything still queued; out is left at the end of the run.
    void Finish();
    // The count of the last file blob written (0 for an empty file).
    int32_t LastBlobBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devudo
