#include "common/Blob.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/SegmentedInflate.h"

namespace devudo {

namespace {

// zlib counts its input in unsigned int; whole strings are fed in pieces.
constexpr size_t kMaxZlibPiece = size_t(1) << 30;
// Buffers of a large blob's inflation: few, large writes into the file, and
// little memory for each of the package check's threads.
constexpr size_t kInflateBufferSize = size_t(256) << 10;

// Deflates at level 1 with the default window and memory level; every piece of
// output goes to the sink as it is produced.
class Deflater {
public:
    Deflater() : buffer_(kBlobChunkSize) {
        std::memset(&z_, 0, sizeof z_);
        if (deflateInit(&z_, 1) != Z_OK) throw Exception("Nie można uruchomić kompresji zlib");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    template <class Sink>
    void Feed(const void* data, size_t count, bool finish, Sink&& sink) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        do {
            size_t piece = std::min(count, kMaxZlibPiece);
            bool last = piece == count;
            z_.next_in = const_cast<unsigned char*>(p);
            z_.avail_in = static_cast<uInt>(piece);
            int flush = finish && last ? Z_FINISH : Z_NO_FLUSH;
            do {
                z_.next_out = buffer_.data();
                z_.avail_out = static_cast<uInt>(buffer_.size());
                if (deflate(&z_, flush) == Z_STREAM_ERROR) throw Exception("Błąd kompresji zlib");
                size_t produced = buffer_.size() - z_.avail_out;
                if (produced > 0) sink(buffer_.data(), produced);
            } while (z_.avail_out == 0);
            if (piece > 0) p += piece;
            count -= piece;
        } while (count > 0);
    }

private:
    z_stream z_;
    std::vector<unsigned char> buffer_;
};

class Inflater {
public:
    Inflater() {
        std::memset(&z_, 0, sizeof z_);
        if (inflateInit(&z_) != Z_OK) throw EDecompressionError("Nie można uruchomić dekompresji zlib");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream& Z() { return z_; }

private:
    z_stream z_;
};

std::string DecompressionMessage(const std::string& fieldName, const std::string& reason) {
    if (fieldName.empty()) return "Błąd dekompresji: " + reason;
    return PackageFieldMessage(fieldName) + ": " + reason;
}

[[noreturn]] void ThrowNegativeCount(int64_t count, const std::string& fieldName) {
    throw EPackageError(PackageFieldMessage(fieldName.empty() ? "blob" : fieldName) + " ma ujemną długość (" +
                        std::to_string(count) + ")");
}

// Moves in forward over bytes that are not used, without reading them.
void SkipBytes(Stream& in, int64_t count) {
    if (count > 0) in.Seek(in.Position() + count);
}

// The one inflation loop behind every decompressing helper: takes exactly count
// bytes from in and writes the inflated bytes to target piece by piece.
void InflateExactly(Stream& in, int64_t count, Stream& target, const std::string& fieldName, unsigned threads = 1,
                    TInflateCrew* crew = nullptr) {
    if (count < 0) ThrowNegativeCount(count, fieldName);
    if (count == 0) return;
    if (threads > 1 && count >= kSegmentedInflateMinimum) {
        // A large file's segments side by side; anything else (or a damaged
        // stream, for its message) once more from the start, on this thread.
        const int64_t inStart = in.Position();
        const int64_t targetStart = target.Position();
        if (InflateSegments(in, count, target, threads, crew)) return;
        in.Seek(inStart);
        target.Seek(targetStart);
    }

    Inflater inflater;
    z_stream& z = inflater.Z();
    // Large blobs (files, the check) pass through large buffers, so the
    // target file is written in few, large pieces; not zeroed, only filled.
    const size_t bufferSize = count > static_cast<int64_t>(kBlobChunkSize) ? kInflateBufferSize : kBlobChunkSize;
    const size_t inputSize = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(bufferSize)));
    std::unique_ptr<unsigned char[]> input(new unsigned char[inputSize]);
    std::unique_ptr<unsigned char[]> output(new unsigned char[bufferSize]);
    int64_t remaining = count;
    bool ended = false;
    const char* failure = nullptr;

    while (remaining > 0 && !ended && failure == nullptr) {
        size_t piece = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(inputSize)));
        in.ReadExact(input.get(), piece);
        remaining -= static_cast<int64_t>(piece);
        z.next_in = input.get();
        z.avail_in = static_cast<uInt>(piece);
        do {
            z.next_out = output.get();
            z.avail_out = static_cast<uInt>(bufferSize);
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended = true;
            } else if (rc == Z_DATA_ERROR && z.msg != nullptr && std::strcmp(z.msg, "incorrect data check") == 0) {
                failure = "suma kontrolna Adler-32 strumienia zlib nie zgadza się";
            } else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR) {
                failure = "dane nie są poprawnym strumieniem zlib";
            } else if (rc == Z_MEM_ERROR) {
                failure = "brak pamięci na dekompresję";
            }
            if (failure != nullptr) break;
            size_t produced = bufferSize - z.avail_out;
            if (produced > 0) target.Write(output.get(), produced);
        } while (!ended && z.avail_out == 0);
    }

    if (!ended && failure == nullptr) failure = "strumień zlib urywa się przed końcem";
    // The blob's bytes are consumed in full whatever its stream holds, so the
    // next field starts where the count says.
    SkipBytes(in, remaining);
    if (failure != nullptr) throw EDecompressionError(DecompressionMessage(fieldName, failure));
}

// The file as the inflation writes it, telling progress every report step.
class TReportingTarget : public Stream {
public:
    TReportingTarget(Stream& file, const Stream& in, int64_t blobEnd, const TInflateProgress& progress)
        : file_(file), in_(in), blobEnd_(blobEnd), progress_(progress) {}
    size_t Read(void* buffer, size_t count) override { return file_.Read(buffer, count); }
    void Write(const void* buffer, size_t count) override {
        file_.Write(buffer, count);
        unreported_ += static_cast<int64_t>(count);
        if (unreported_ < kInflateReportStep) return;
        unreported_ = 0;
        progress_(std::min(in_.Position(), blobEnd_));
    }
    int64_t Position() const override { return file_.Position(); }
    void Seek(int64_t position) override { file_.Seek(position); }
    int64_t Size() const override { return file_.Size(); }

private:
    Stream& file_;
    const Stream& in_;
    const int64_t blobEnd_;
    const TInflateProgress& progress_;
    int64_t unreported_ = 0;
};

std::string DeflateWhole(const std::string& bytes) {
    std::string out;
    if (bytes.empty()) return out;
    Deflater deflater;
    deflater.Feed(bytes.data(), bytes.size(), true,
                  [&out](const unsigned char* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); });
    return out;
}

}  // namespace

std::string PackageFieldMessage(const std::string& fieldName) {
    return "Uszkodzony pakiet: pole „" + fieldName + "”";
}

std::string FileToString(const std::string& path) {
    FileStream file(path, FileStream::Access::Read);
    const int64_t size = file.Size();
    if (static_cast<uint64_t>(size) > std::string().max_size()) throw ESizeLimitError("Strumień jest za duży");
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) file.ReadExact(&bytes[0], bytes.size());
    file.Close();
    return bytes;
}

void StringToFile(const std::string& bytes, const std::string& path) {
    FileStream file(path, FileStream::Access::Create);
    file.WriteString(bytes);
    file.Close();
}

void WriteBlob(Stream& out, const std::string& content) {
    std::string compressed = DeflateWhole(content);
    if (static_cast<int64_t>(compressed.size()) > kBlobBytesMax) {
        throw ESizeLimitError("Blob jest za duży: pakiet mieści bloby mniejsze niż 2 GiB");
    }
    out.WriteInt32(static_cast<int32_t>(compressed.size()));
    out.WriteString(compressed);
}

void InflateBlob(Stream& in, int32_t count, Stream& target, const std::string& fieldName, unsigned threads,
                 TInflateCrew* crew) {
    InflateExactly(in, count, target, fieldName, threads, crew);
}

int64_t InflateBlobToFile(Stream& in, int32_t count, const std::string& targetPath, const std::string& fieldName,
                          unsigned threads, TInflateCrew* crew, FileStream::Access access,
                          const TInflateProgress& progress) {
    if (count < 0) ThrowNegativeCount(count, fieldName);
    FileStream file(targetPath, access);
    try {
        if (progress) {
            TReportingTarget target(file, in, in.Position() + count, progress);
            InflateExactly(in, count, target, fieldName, threads, crew);
        } else {
            InflateExactly(in, count, file, fieldName, threads, crew);
        }
        const int64_t written = file.Position();
        file.Close();
        return written;
    } catch (...) {
        try {
            file.Close();
        } catch (...) {
        }
        RemoveFileQuietly(targetPath);
        throw;
    }
}

}  // namespace devudo
