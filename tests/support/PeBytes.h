#pragma once
// Minimal PE images built by hand: an MZ header pointing to "PE\0\0", a file
// header and an optional header with its data directories, then body bytes.
// Fields are put at their documented offsets and the checksum is summed here
// in a way of its own, so expectations do not come from the code under test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace devudo::test {

constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;

struct PeLayout {
    uint32_t NewHeader = 0x80;         // e_lfanew
    uint16_t Magic = kPe32;
    int Machine = -1;                  // -1: i386 for PE32, x86-64 for PE32+
    uint16_t Characteristics = 0x0102; // an executable image for 32-bit words
    uint16_t Subsystem = 2;            // GUI
    int OptionalHeaderSize = -1;       // -1: the full header with DirectoryCount entries
    uint32_t DirectoryCount = 16;
    uint32_t CheckSum = 0;
    uint32_t TableStart = 0;           // the security entry (data directory 4)
    uint32_t TableSize = 0;
    size_t Size = 1024;                // headers and body; fewer cut the headers short
};

inline void PutLittleEndian(std::string& bytes, size_t at, uint64_t value, int count) {
    if (bytes.size() < at + count) bytes.resize(at + count, '\0');
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline uint64_t GetLittleEndian(const std::string& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

inline size_t OptionalHeaderOf(const PeLayout& layout) { return size_t{layout.NewHeader} + 24; }
inline size_t CheckSumOffsetOf(const PeLayout& layout) { return OptionalHeaderOf(layout) + 64; }
inline size_t SecurityEntryOffsetOf(const PeLayout& layout) {
    return OptionalHeaderOf(layout) + (layout.Magic == kPe32Plus ? 112 : 96) + 4 * 8;
}

// The image as layout describes it; the body is filled with bytes that are
// neither zero nor regular, so a checksum over them means something.
inline std::string PeImageBytes(const PeLayout& layout) {
    const size_t optional = OptionalHeaderOf(layout);
    const size_t directories = optional + (layout.Magic == kPe32Plus ? 112 : 96);
    const size_t optionalSize =
        layout.OptionalHeaderSize >= 0 ? static_cast<size_t>(layout.OptionalHeaderSize)
                                       : directories - optional + 8 * size_t{layout.DirectoryCount};
    std::string bytes(std::max<size_t>(layout.Size, optional + optionalSize), '\0');
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < bytes.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    // Everything from the DOS header to the end of the optional header is
    // zero but for the fields below.
    std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(optional + optionalSize), '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutLittleEndian(bytes, 0x3C, layout.NewHeader, 4);
    bytes.replace(layout.NewHeader, 4, std::string("PE\0\0", 4));
    const uint16_t machine = layout.Machine >= 0 ? static_cast<uint16_t>(layout.Machine)
                                                 : layout.Magic == kPe32Plus ? 0x8664 : 0x14C;
    PutLittleEndian(bytes, layout.NewHeader + 4, machine, 2);
    PutLittleEndian(bytes, layout.NewHeader + 22, layout.Characteristics, 2);
    PutLittleEndian(bytes, layout.NewHeader + 20, optionalSize, 2);
    PutLittleEndian(bytes, optional, layout.Magic, 2);
    PutLittleEndian(bytes, optional + 64, layout.CheckSum, 4);
    if (optionalSize >= 70) PutLittleEndian(bytes, optional + 68, layout.Subsystem, 2);
    PutLittleEndian(bytes, directories - 4, layout.DirectoryCount, 4);
    PutLittleEndian(bytes, directories + 4 * 8, layout.TableStart, 4);
    PutLittleEndian(bytes, directories + 4 * 8 + 4, layout.TableSize, 4);
    bytes.resize(layout.Size);
    return bytes;
}

// The PE checksum, written out plainly: all 16-bit words summed in 64 bits
// (the checksum field as zero, an odd last byte padded with a zero), the
// carries folded at the end, plus the length.
inline uint32_t ReferenceCheckSum(std::string bytes, size_t checkSumOffset) {
    for (size_t i = checkSumOffset; i < checkSumOffset + 4 && i < bytes.size(); ++i) bytes[i] = '\0';
    const size_t length = bytes.size();
    if (length % 2 != 0) bytes += '\0';
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) sum += GetLittleEndian(bytes, i, 2);
    while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + length);
}

// What a signing tool leaves: the file padded with zeros to 8 bytes, a
// certificate table of tableSize bytes behind it, the security entry naming
// the table and the checksum of the whole.
inline std::string SignedCopy(std::string image, const PeLayout& layout, size_t tableSize = 1432) {
    image.resize((image.size() + 7) / 8 * 8, '\0');
    const size_t start = image.size();
    std::string table(tableSize, '\x5A');
    PutLittleEndian(table, 0, tableSize, 4);  // WIN_CERTIFICATE: dwLength, revision 2.0, PKCS#7
    PutLittleEndian(table, 4, 0x0200, 2);
    PutLittleEndian(table, 6, 0x0002, 2);
    image += table;
    PutLittleEndian(image, SecurityEntryOffsetOf(layout), start, 4);
    PutLittleEndian(image, SecurityEntryOffsetOf(layout) + 4, tableSize, 4);
    PutLittleEndian(image, CheckSumOffsetOf(layout), ReferenceCheckSum(image, CheckSumOffsetOf(layout)), 4);
    return image;
}

// A program as it must look once unsigned: the security entry zero and the
// checksum of its bytes.
inline std::string UnsignedProgram(std::string image, const PeLayout& layout) {
    PutLittleEndian(image, SecurityEntryOffsetOf(layout), 0, 8);
    PutLittleEndian(image, CheckSumOffsetOf(layout), ReferenceCheckSum(image, CheckSumOffsetOf(layout)), 4);
    return image;
}

}  // namespace devudo::test
