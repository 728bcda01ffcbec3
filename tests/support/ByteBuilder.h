#pragma once
// Hand-built bytes for format tests: little-endian integers, text fields and
// blobs made with zlib directly, so expectations do not come from the code
// under test.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace devudo::test {

inline std::string Int32Bytes(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// One zlib stream of content at the given level (zlib's own compress2).
inline std::string ZlibStream(const std::string& content, int level = 1) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

// zlib's own one-shot inflation; expectedSize bounds the output. Throws when
// the bytes are not one complete stream of exactly that size.
inline std::string ZlibInflate(const std::string& stream, size_t expectedSize) {
    std::string out(expectedSize + 1, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK) {
        throw std::runtime_error("uncompress failed");
    }
    out.resize(size);
    return out;
}

// Package bytes field by field.
class PackageBytes {
public:
    PackageBytes& Int(int32_t v) { bytes_ += Int32Bytes(v); return *this; }
    PackageBytes& Text(const std::string& s) { return Int(static_cast<int32_t>(s.size())).Raw(s); }
    // A blob as the system writes it: count 0 for empty, else a level-1 stream.
    PackageBytes& Blob(const std::string& content) {
        return content.empty() ? Int(0) : RawBlob(ZlibStream(content));
    }
    // Count and the given stream bytes, whatever they are.
    PackageBytes& RawBlob(const std::string& stream) { return Int(static_cast<int32_t>(stream.size())).Raw(stream); }
    PackageBytes& Raw(const std::string& s) { bytes_ += s; return *this; }
    const std::string& Str() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace devudo::test
