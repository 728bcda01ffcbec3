#pragma once
// Blob and byte helpers. A blob is an int32 count followed by that many bytes
// of one zlib stream (level 1); an empty content is the count 0 and no stream.
#include <cstdint>
#include <functional>
#include <string>

#include "common/Stream.h"

namespace devudo {

// Whole-content helpers, for small texts (records, command lists, licences).
void CompressStream(TMemoryStream& stream);
void DecompressStream(TMemoryStream& stream);
std::string CompressString(const std::string& bytes);
// Throws EDecompressionError for bytes that are not one complete zlib stream.
std::string DecompressString(const std::string& blob);
std::string StreamToString(Stream& stream);
void StringToStream(const std::string& bytes, Stream& stream);
std::string FileToString(const std::string& path);
void StringToFile(const std::string& bytes, const std::string& path);
std::string FileToBlob(const std::string& path);
void BlobToFile(const std::string& blob, const std::string& path);

// Streaming blob I/O: files pass through in fixed-size chunks, so memory stays
// bounded whatever their size.
constexpr size_t kBlobChunkSize = 64 * 1024;

// Called now and then with the number of source bytes consumed so far.
using BlobProgress = std::function<void(int64_t sourceBytesDone)>;

struct BlobWriteResult {
    int64_t SourceBytes = 0;  // bytes read from the source
    int32_t BlobBytes = 0;    // the blob's count (compressed bytes)
};

// Writes the content as a blob at out's position.
void WriteBlob(Stream& out, const std::string& content);
// Writes the file at sourcePath as a blob at out's position: the count is
// written after compressing, by moving back. An empty file is the count 0.
// A file or blob that would pass 2 GiB raises ESizeLimitError.
BlobWriteResult WriteFileBlob(Stream& out, const std::string& sourcePath, const BlobProgress& progress = {});
// Inflates the blob of `count` bytes that starts at in's position into target,
// reading exactly count bytes (bytes behind the end of the zlib stream are not
// used). A stream that does not reach its end or fails its check raises
// EDecompressionError naming fieldName.
void InflateBlob(Stream& in, int32_t count, Stream& target, const std::string& fieldName);
// The same into a file, created or replaced (an empty blob makes an empty file).
void InflateBlobToFile(Stream& in, int32_t count, const std::string& targetPath, const std::string& fieldName);

}  // namespace devudo
