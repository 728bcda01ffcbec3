#include "common/Blob.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "common/Errors.h"

namespace devudo {

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// zlib counts its input in unsigned int; whole strings are fed in pieces.
constexpr size_t kMaxZlibPiece = size_t(1) << 30;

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
void InflateExactly(Stream& in, int64_t count, Stream& target, const std::string& fieldName) {
    if (count < 0) ThrowNegativeCount(count, fieldName);
    if (count == 0) return;

    Inflater inflater;
    z_stream& z = inflater.Z();
    std::vector<unsigned char> input(static_cast<size_t>(std::min<int64_t>(count, kBlobChunkSize)));
    std::vector<unsigned char> output(kBlobChunkSize);
    int64_t remaining = count;
    bool ended = false;
    const char* failure = nullptr;

    while (remaining > 0 && !ended && failure == nullptr) {
        size_t piece = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(input.size())));
        in.ReadExact(input.data(), piece);
        remaining -= static_cast<int64_t>(piece);
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(piece);
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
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
            size_t produced = output.size() - z.avail_out;
            if (produced > 0) target.Write(output.data(), produced);
        } while (!ended && z.avail_out == 0);
    }

    if (!ended && failure == nullptr) failure = "strumień zlib urywa się przed końcem";
    // The blob's bytes are consumed in full whatever its stream holds, so the
    // next field starts where the count says.
    SkipBytes(in, remaining);
    if (failure != nullptr) throw EDecompressionError(DecompressionMessage(fieldName, failure));
}

std::string DeflateWhole(const std::string& bytes) {
    std::string out;
    if (bytes.empty()) return out;
    Deflater deflater;
    deflater.Feed(bytes.data(), bytes.size(), true,
                  [&out](const unsigned char* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); });
    return out;
}

std::string InflateWhole(const std::string& blob) {
    TMemoryStream in(blob);
    TMemoryStream out;
    InflateExactly(in, in.Size(), out, std::string());
    return out.Bytes();
}

[[noreturn]] void ThrowTooLarge(const std::string& path, const std::string& what) {
    throw ESizeLimitError("Plik \"" + path + "\" jest za duży: " + what +
                          " (pakiet mieści pliki i bloby mniejsze niż 2 GiB)");
}

}  // namespace

std::string PackageFieldMessage(const std::string& fieldName) {
    return "Uszkodzony pakiet: pole „" + fieldName + "”";
}

void CompressStream(TMemoryStream& stream) {
    if (stream.Size() == 0) return;
    std::string compressed = DeflateWhole(stream.Bytes());
    stream.Clear();
    stream.WriteString(compressed);
}

void DecompressStream(TMemoryStream& stream) {
    if (stream.Size() == 0) return;
    std::string inflated = InflateWhole(stream.Bytes());
    stream.Clear();
    stream.WriteString(inflated);
}

std::string CompressString(const std::string& bytes) { return DeflateWhole(bytes); }

std::string DecompressString(const std::string& blob) {
    if (blob.empty()) return std::string();
    return InflateWhole(blob);
}

std::string StreamToString(Stream& stream) {
    stream.Seek(0);
    int64_t size = stream.Size();
    if (static_cast<uint64_t>(size) > std::string().max_size()) throw ESizeLimitError("Strumień jest za duży");
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) stream.ReadExact(&bytes[0], bytes.size());
    return bytes;
}

void StringToStream(const std::string& bytes, Stream& stream) { stream.WriteString(bytes); }

std::string FileToString(const std::string& path) {
    FileStream file(path, FileStream::Access::Read);
    std::string bytes = StreamToString(file);
    file.Close();
    return bytes;
}

void StringToFile(const std::string& bytes, const std::string& path) {
    FileStream file(path, FileStream::Access::Create);
    file.WriteString(bytes);
    file.Close();
}

std::string FileToBlob(const std::string& path) { return CompressString(FileToString(path)); }

void BlobToFile(const std::string& blob, const std::string& path) { StringToFile(DecompressString(blob), path); }

void WriteBlob(Stream& out, const std::string& content) {
    std::string compressed = DeflateWhole(content);
    if (static_cast<int64_t>(compressed.size()) > kInt32Max) {
        throw ESizeLimitError("Blob jest za duży: pakiet mieści bloby mniejsze niż 2 GiB");
    }
    out.WriteInt32(static_cast<int32_t>(compressed.size()));
    out.WriteString(compressed);
}

BlobWriteResult WriteFileBlob(Stream& out, const std::string& sourcePath, const BlobProgress& progress) {
    FileStream source(sourcePath, FileStream::Access::Read);
    int64_t size = source.Size();
    if (size > kInt32Max) ThrowTooLarge(sourcePath, std::to_string(size) + " bajtów");

    std::vector<unsigned char> chunk(kBlobChunkSize);
    size_t got = source.Read(chunk.data(), chunk.size());
    BlobWriteResult result;
    if (got == 0) {
        out.WriteInt32(0);
        source.Close();
        return result;
    }

    int64_t countPosition = out.Position();
    out.WriteInt32(0);  // replaced by the real count once it is known
    int64_t blobBytes = 0;
    auto sink = [&](const unsigned char* p, size_t n) {
        blobBytes += static_cast<int64_t>(n);
        if (blobBytes > kInt32Max) ThrowTooLarge(sourcePath, "blob przekracza 2 GiB");
        out.Write(p, n);
    };
    Deflater deflater;
    while (got > 0) {
        result.SourceBytes += static_cast<int64_t>(got);
        // The file may have grown since its size was taken.
        if (result.SourceBytes > kInt32Max) ThrowTooLarge(sourcePath, "ponad 2 GiB danych");
        deflater.Feed(chunk.data(), got, false, sink);
        if (progress) progress(result.SourceBytes);
        got = source.Read(chunk.data(), chunk.size());
    }
    deflater.Feed(nullptr, 0, true, sink);
    source.Close();

    int64_t endPosition = out.Position();
    out.Seek(countPosition);
    out.WriteInt32(static_cast<int32_t>(blobBytes));
    out.Seek(endPosition);
    result.BlobBytes = static_cast<int32_t>(blobBytes);
    return result;
}

void InflateBlob(Stream& in, int32_t count, Stream& target, const std::string& fieldName) {
    InflateExactly(in, count, target, fieldName);
}

void InflateBlobToFile(Stream& in, int32_t count, const std::string& targetPath, const std::string& fieldName) {
    if (count < 0) ThrowNegativeCount(count, fieldName);
    FileStream file(targetPath, FileStream::Access::Create);
    try {
        InflateExactly(in, count, file, fieldName);
        file.Close();
    } catch (...) {
        try {
            file.Close();
        } catch (...) {
        }
        std::remove(targetPath.c_str());
        throw;
    }
}

}  // namespace devudo
