/*
 * Reads just enough of a PE file's headers to find its checksum and its certificate table: the DOS
 * header, the NT signature and file header, and the optional header up to the security directory.
 * Read stops at the first header that is short or wrong and returns the image filled that far.
 * PeCheckSum recomputes the image checksum with the stored field counted as zero. ClearSignature
 * zeroes the security entry first and then writes that checksum, so the sum covers the cleared
 * entry.
 */
#include "container/PeImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace devudo {

namespace {

constexpr int64_t kDosHeaderSize = 64;
constexpr int64_t kNewHeaderPointer = 0x3C;  // e_lfanew
constexpr int64_t kNtHeadersPrefix = 24;     // "PE\0\0" and the file header
constexpr int64_t kOptionalHeaderSizeField = 20;
constexpr int64_t kMachineField = 4;         // in the NT headers, behind "PE\0\0"
constexpr int64_t kCharacteristicsField = 22;
constexpr int64_t kCheckSumField = 64;       // in the optional header, PE32 and PE32+ alike
constexpr int64_t kSubsystemField = 68;      // likewise
constexpr int kSecurityDirectory = 4;
constexpr int64_t kDirectoryEntrySize = 8;

struct TOptionalHeaderKind {
    uint16_t magic;
    int64_t directoryCountField;
    int64_t directories;
};
constexpr TOptionalHeaderKind kPe32{pe::kMagicPe32, 92, 96};
// At most 152 bytes are read, enough to reach the end of the security entry in the larger PE32+
// layout.
constexpr TOptionalHeaderKind kPe32Plus{pe::kMagicPe32Plus, 108, 112};
// Enough of the optional header for the fields read here.
constexpr int64_t kOptionalHeaderNeeded = 112 + (kSecurityDirectory + 1) * kDirectoryEntrySize;

uint16_t GetUInt16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetUInt32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// count bytes at offset, or fewer where the stream ends first.
std::vector<unsigned char> ReadAt(Stream& file, int64_t offset, int64_t count) {
    // A negative count reads nothing; the vector is shrunk to what Read returned, so callers check
    // its size.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max<int64_t>(0, count)));
    file.Seek(offset);
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

void WriteAt(Stream& file, int64_t offset, uint32_t first, uint32_t second, int count) {
    std::array<unsigned char, 8> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(first >> (8 * i));
        bytes[4 + i] = static_cast<unsigned char>(second >> (8 * i));
    }
    file.Seek(offset);
    file.Write(bytes.data(), static_cast<size_t>(count));
}

}  // namespace

TPeImage TPeImage::Read(Stream& file) {
    TPeImage image;
    image.fileSize_ = file.Size();
    const std::vector<unsigned char> dos = ReadAt(file, 0, kDosHeaderSize);
    // Too short or no MZ: the image is returned with only fileSize_ set.
    if (static_cast<int64_t>(dos.size()) < kDosHeaderSize || dos[0] != 'M' || dos[1] != 'Z') return image;

    const int64_t ntHeaders = GetUInt32(&dos[kNewHeaderPointer]);
    const std::vector<unsigned char> nt = ReadAt(file, ntHeaders, kNtHeadersPrefix);
    if (static_cast<int64_t>(nt.size()) < kNtHeadersPrefix || nt[0] != 'P' || nt[1] != 'E' || nt[2] != 0 ||
        nt[3] != 0) {
        return image;
    }
    const int64_t optionalHeaderSize = GetUInt16(&nt[kOptionalHeaderSizeField]);
    const int64_t optionalHeader = ntHeaders + kNtHeadersPrefix;
    // Only what both the header's stated size and the file hold counts.
    const std::vector<unsigned char> optional =
        ReadAt(file, optionalHeader, std::min(optionalHeaderSize, kOptionalHeaderNeeded));
    const int64_t have = static_cast<int64_t>(optional.size());
    if (have < 2) return image;
    const uint16_t magic = GetUInt16(&optional[0]);
    const TOptionalHeaderKind* kind = magic == kPe32.magic ? &kPe32 : magic == kPe32Plus.magic ? &kPe32Plus : nullptr;
    // On an unknown magic, or a header too short to hold the checksum, checkSumOffset_ and all
    // later fields stay unset.
    if (kind == nullptr || have < kCheckSumField + 4) return image;
    image.checkSumOffset_ = optionalHeader + kCheckSumField;
    image.checkSum_ = GetUInt32(&optional[kCheckSumField]);
    image.machine_ = GetUInt16(&nt[kMachineField]);
    image.characteristics_ = GetUInt16(&nt[kCharacteristicsField]);
    image.magic_ = magic;
    if (have >= kSubsystemField + 2) image.subsystem_ = GetUInt16(&optional[kSubsystemField]);

    // Security is directory 4, so its entry lies at 96 + 4 * 8 = 128 for PE32 and at 112 + 32 =
    // 144 for PE32+.
    const int64_t entry = kind->directories + kSecurityDirectory * kDirectoryEntrySize;
    // The directory count must exceed 4 for the security entry to exist, and the read part must
    // hold its 8 bytes.
    if (have < entry + kDirectoryEntrySize || GetUInt32(&optional[kind->directoryCountField]) <= kSecurityDirectory) {
        return image;
    }
    image.securityEntryOffset_ = optionalHeader + entry;
    image.tableStart_ = GetUInt32(&optional[entry]);
    image.tableSize_ = GetUInt32(&optional[entry + 4]);
    // Behind the whole optional header, so cutting the table off never cuts
    // into the fields that have to be rewritten then.
    const int64_t headersEnd = optionalHeader + optionalHeaderSize;
    // A table counts only when it is non-empty, starts at or behind the headers' end and lies
    // wholly in the file. For example, start 0x1000 with size 0x200 in a file of 0x1200 bytes
    // holds, ending exactly at the file's end.
    image.hasTable_ = image.tableSize_ > 0 && image.tableStart_ >= headersEnd &&
                      int64_t{image.tableStart_} + image.tableSize_ <= image.fileSize_;
    return image;
}

// Adds the file's little-endian 16-bit words, folding the carry back into 16 bits after every add,
// then adds the file size.
uint32_t PeCheckSum(Stream& file, int64_t checkSumOffset) {
    const int64_t size = file.Size();
    uint32_t sum = 0;
    // An even chunk size keeps the words paired across chunks.
    std::vector<unsigned char> chunk(64 * 1024);
    file.Seek(0);
    for (int64_t position = 0; position < size;) {
        const size_t got = file.Read(chunk.data(), chunk.size());
        if (got == 0) break;
        // An odd last byte becomes a word with a zero high byte.
        for (size_t i = 0; i < got; i += 2) {
            uint32_t word = chunk[i];
            if (i + 1 < got) word |= static_cast<uint32_t>(chunk[i + 1]) << 8;
            // The checksum field itself counts as zero, byte by byte.
            const int64_t at = position + static_cast<int64_t>(i);
            // Masking byte by byte also handles a checksum field at an odd offset, where it
            // straddles two words.
            if (at >= checkSumOffset && at < checkSumOffset + 4) word &= 0xFF00;
            if (at + 1 >= checkSumOffset && at + 1 < checkSumOffset + 4) word &= 0x00FF;
            sum += word;
            // Folding each time keeps sum below 0x20000; for example, 0x1FFFE becomes 0xFFFE + 1 =
            // 0xFFFF.
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        position += static_cast<int64_t>(got);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return sum + static_cast<uint32_t>(size);
}

bool ClearSignature(Stream& file) {
    const TPeImage image = TPeImage::Read(file);
    if (!image.NamesSignature()) return false;
    WriteAt(file, image.SecurityEntryOffset(), 0, 0, 8);
    WriteAt(file, image.CheckSumOffset(), PeCheckSum(file, image.CheckSumOffset()), 0, 4);
    return true;
}

}  // namespace devudo
