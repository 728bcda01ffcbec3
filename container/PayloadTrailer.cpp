/*
 * Converts a TPayloadTrailer to and from its 41-byte form field by field at fixed offsets.
 * Integers are packed and unpacked byte by byte, so the layout depends neither on struct padding
 * nor on host byte order.
 */
#include "container/PayloadTrailer.h"

#include <cstring>

namespace devudo {

namespace {

void PutInt32(unsigned char* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t GetInt32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    // Assembled unsigned, then cast, so bytes FF FF FF FF read as -1.
    return static_cast<int32_t>(v);
}

}  // namespace

void TPayloadTrailer::Clear() { *this = TPayloadTrailer(); }

void TPayloadTrailer::Init() {
    Clear();
    MarkerLength = kPayloadMarkerLength;
    std::memcpy(Marker.data(), kPayloadMarker, kPayloadMarkerLength);
}

bool TPayloadTrailer::HasMarker() const {
    return MarkerLength == kPayloadMarkerLength && std::memcmp(Marker.data(), kPayloadMarker, kPayloadMarkerLength) == 0;
}

TrailerBytes TPayloadTrailer::ToBytes() const {
    TrailerBytes bytes{};
    // The length byte is written as held, even when it is not 32; FromBytes reads it back
    // unchanged, and HasMarker checks it.
    bytes[0] = MarkerLength;
    std::memcpy(&bytes[1], Marker.data(), kPayloadMarkerLength);
    PutInt32(&bytes[33], PackageStart);
    PutInt32(&bytes[37], PackageLength);
    return bytes;
}

TPayloadTrailer TPayloadTrailer::FromBytes(const TrailerBytes& bytes) {
    TPayloadTrailer t;
    t.MarkerLength = bytes[0];
    std::memcpy(t.Marker.data(), &bytes[1], kPayloadMarkerLength);
    t.PackageStart = GetInt32(&bytes[33]);
    t.PackageLength = GetInt32(&bytes[37]);
    return t;
}

}  // namespace devudo
