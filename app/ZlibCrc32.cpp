// zlib's CRC-32 serves only its gzip format, which the program never writes
// or reads (its streams are zlib streams, checked by Adler-32). Yet deflate and
// inflate refer to it, so the linker would take zlib's table-driven version:
// 2 KB of code and 5 KB of tables in every installer. This one is defined
// first and computes the same values bit by bit, without a table.
#include <zlib.h>

#include <cstdint>

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) {
    if (buf == Z_NULL) return 0;
    uint32_t value = static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu;
    for (uInt i = 0; i < len; ++i) {
        value ^= buf[i];
        for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
    }
    return value ^ 0xFFFFFFFFu;
}
