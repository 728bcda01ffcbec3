#pragma once
// The few fields of a PE image's headers that a program carrying a package has
// to respect: the checksum and the security directory (data directory 4),
// which names the Authenticode certificate table. Unlike every other data
// directory, the security entry holds a file offset, not an address: signing
// tools put the table at the very end of the file, behind anything appended,
// and align it to 8 bytes with zeros.
//
// Header bytes may be anything: every offset and size is checked against the
// file's size before it is used, and bytes that do not hold the fields make an
// image without them rather than an error.
#include <cstdint>

#include "common/Stream.h"

namespace devudo {

// Values of the header fields TPeImage reads.
namespace pe {
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kExecutableImage = 0x0002;  // characteristics
constexpr uint16_t kDynamicLibrary = 0x2000;   // likewise
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint16_t kSubsystemGui = 2;
constexpr uint16_t kSubsystemConsole = 3;
}  // namespace pe

class TPeImage {
public:
    // The headers at the start of file (PE32 or PE32+). Only a failing read
    // raises; the stream's position is left anywhere.
    static TPeImage Read(Stream& file);

    // MZ header, "PE\0\0" and an optional header that holds the checksum.
    bool IsPe() const { return checkSumOffset_ >= 0; }
    // File header and optional header fields, read when IsPe (values in
    // devudo::pe): the machine, the characteristics, the optional header's
    // magic (PE32 or PE32+) and the subsystem (0 when the optional header is
    // too short for it).
    uint16_t Machine() const { return machine_; }
    uint16_t Characteristics() const { return characteristics_; }
    uint16_t Magic() const { return magic_; }
    uint16_t Subsystem() const { return subsystem_; }
    int64_t CheckSumOffset() const { return checkSumOffset_; }
    uint32_t CheckSum() const { return checkSum_; }
    // The file offset of the 8-byte security entry; -1 when the optional
    // header has no room for it or counts fewer than 5 data directories.
    int64_t SecurityEntryOffset() const { return securityEntryOffset_; }
    // The entry as stored: file offset and length of the certificate table.
    uint32_t SecurityEntryStart() const { return tableStart_; }
    uint32_t SecurityEntrySize() const { return tableSize_; }
    // Anything but a zero entry: the image was signed (its table may lie
    // beyond a copy of the program).
    bool NamesSignature() const { return securityEntryOffset_ >= 0 && (tableStart_ != 0 || tableSize_ != 0); }
    // The entry names a non-empty table lying wholly inside the file, behind
    // the headers.
    bool HasCertificateTable() const { return hasTable_; }
    // That table runs to the file's last byte, as signing leaves it.
    bool CertificateTableEndsFile() const { return hasTable_ && int64_t{tableStart_} + tableSize_ == fileSize_; }

private:
    int64_t fileSize_ = 0;
    uint16_t machine_ = 0;
    uint16_t characteristics_ = 0;
    uint16_t magic_ = 0;
    uint16_t subsystem_ = 0;
    int64_t checkSumOffset_ = -1;
    uint32_t checkSum_ = 0;
    int64_t securityEntryOffset_ = -1;
    uint32_t tableStart_ = 0;
    uint32_t tableSize_ = 0;
    bool hasTable_ = false;
};

// The standard PE checksum of the whole stream: the sum of its 16-bit
// little-endian words (an odd last byte counts as a word with a zero high
// byte), carries folded back into 16 bits after every addition, the four bytes
// at checkSumOffset taken as zero, plus the stream's length.
uint32_t PeCheckSum(Stream& file, int64_t checkSumOffset);

// For a program cut out of a signed file (its certificate table gone or left
// behind): clears the security entry and writes the checksum of the bytes as
// they stand. A stream that is no PE image or whose entry is already zero is
// left as it is (false).
bool ClearSignature(Stream& file);

}  // namespace devudo
