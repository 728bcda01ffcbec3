#pragma once
// Blob and byte helpers. A blob is an int32 count followed by that many bytes
// of one zlib stream (level 1, default window and memory level, so every
// non-empty blob begins 0x78 0x01); an empty content is the count 0 and no
// stream.
//
// Decompression is strict: a zlib stream that stops before its end, or whose
// Adler-32 check fails, raises EDecompressionError and nothing inflated from it
// is kept. Bytes behind the end of the stream are not used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "common/Stream.h"

namespace devudo {

class TInflateCrew;

// Reads an existing file whole (opened shared, never created).
std::string FileToString(const std::string& path);
// Creates the file, or truncates an existing one, and writes the bytes.
void StringToFile(const std::string& bytes, const std::string& path);

// Streaming blob I/O: files pass through in fixed-size chunks, so memory stays
// bounded whatever their size.
constexpr size_t kBlobChunkSize = 64 * 1024;
// The count is an int32: no blob, and no file stored as one, is larger.
constexpr int64_t kBlobBytesMax = std::numeric_limits<int32_t>::max();

// File blobs are deflated in segments of this size (common/DeflatePipeline.h),
// side by side on every core, and joined into the blob's one zlib stream: every segment but the last
// ends with a full flush, so none depends on another and the bytes are the
// same whatever the number of threads. A segment that deflate cannot shrink
// is kept in stored blocks.
constexpr size_t kBlobSegmentSize = size_t(512) << 10;

// Writes the content as a blob (count and stream) at out's position.
// A compressed form beyond INT32_MAX bytes raises ESizeLimitError.
void WriteBlob(Stream& out, const std::string& content);
// Inflates the blob of `count` bytes that starts at in's position into target.
// Exactly count bytes are taken from in, also when the zlib stream ends early
// or is found broken (bytes behind the end of the stream are not used). A
// stream that does not reach its end or fails its check raises
// EDecompressionError; a negative count raises EPackageError. Both name
// fieldName, the package field the blob stands for (empty: no field).
// threads > 1: a large file's blob is inflated on that many threads, the
// crew's when one is given (see common/SegmentedInflate.h); the result and
// the failures are the same.
void InflateBlob(Stream& in, int32_t count, Stream& target, const std::string& fieldName, unsigned threads = 1,
                 TInflateCrew* crew = nullptr);
// How far a blob's inflation into a file has come, told on the inflating
// thread after about every kInflateReportStep bytes written: in's position,
// never past the blob's end. It may throw to stop the inflation (a person
// cancelling); the half-written file then goes as on any failure.
using TInflateProgress = std::function<void(int64_t inputPosition)>;
constexpr int64_t kInflateReportStep = int64_t(1) << 20;

// The same into a file, created or replaced (access Create), or made new
// (CreateNew: a file already there is left alone and the call fails); an
// empty blob makes an empty file. When inflating or writing fails the
// half-written file is deleted. A negative count is refused before the file
// is touched.
// Returns the bytes written.
int64_t InflateBlobToFile(Stream& in, int32_t count, const std::string& targetPath, const std::string& fieldName,
                          unsigned threads = 1, TInflateCrew* crew = nullptr,
                          FileStream::Access access = FileStream::Access::Create,
                          const TInflateProgress& progress = nullptr);

// The message prefix that names a field of a damaged package:
// "Uszkodzony pakiet: pole „<field>”".
std::string PackageFieldMessage(const std::string& fieldName);

}  // namespace devudo
