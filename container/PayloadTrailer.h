#pragma once
// The payload trailer: the 41 bytes that end an executable carrying a package.
//
//   offset 0   1 byte    marker length, 32
//   offset 1   32 bytes  the payload marker (ASCII)
//   offset 33  int32     PackageStart: file offset of the first package byte
//   offset 37  int32     PackageLength: number of package bytes
//
// Integers are signed little-endian at odd offsets; the record is packed, so
// it is serialised field by field and never copied as a struct.
#include <array>
#include <cstdint>

namespace devudo {

constexpr int kPayloadTrailerSize = 41;
constexpr int kPayloadMarkerLength = 32;
// The marker exactly as stored; compared byte for byte, letter case included.
constexpr char kPayloadMarker[] = "A0513C9B3C444BF5A30F3618F37EFB04";

using TrailerBytes = std::array<unsigned char, kPayloadTrailerSize>;

struct TPayloadTrailer {
    unsigned char MarkerLength = 0;
    std::array<char, kPayloadMarkerLength> Marker{};
    int32_t PackageStart = 0;
    int32_t PackageLength = 0;

    // All 41 bytes zero: no marker, no package.
    void Clear();
    // The marker, then PackageStart 0 and PackageLength 0.
    void Init();
    // Length byte 32 and the exact marker text.
    bool HasMarker() const;

    TrailerBytes ToBytes() const;
    static TPayloadTrailer FromBytes(const TrailerBytes& bytes);
};

}  // namespace devudo
