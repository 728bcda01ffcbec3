/*
 * Decides whether a bitmap file's bytes carry everything their headers promise. It reads
 * little-endian fields at fixed offsets of the file header and the info header, then checks the
 * dimensions, planes, bit depth and compression. It then adds up where the colour table ends and
 * how many pixel bytes must follow, comparing each end with the file size. Every refusal goes
 * through Refuse, which stores the reason when one is wanted and returns false.
 */
#include "common/BitmapCheck.h"

#include <cstdint>

namespace devudo {

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kInfoHeaderSize = 40;
constexpr int64_t kLargestSide = 32768;
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Little-endian; the caller must keep at + 3 inside the bytes.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

bool Refuse(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
}

}  // namespace

bool BitmapFits(const std::string& bytes, std::string* why) {
    const uint64_t size = bytes.size();
    if (size < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return Refuse(why, "to nie jest plik mapy bitowej");
    // The size check above guarantees at least 54 bytes, so every field read here, up to offset
    // 49, lies inside.
    const uint64_t pixelsAt = U32(bytes, 10);
    const uint64_t headerSize = U32(bytes, 14);
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > size)
        return Refuse(why, "nagłówek mapy bitowej wykracza poza plik");
    // Signed values: a negative height marks top-down rows, so rows takes its magnitude.
    const int64_t width = static_cast<int32_t>(U32(bytes, 18));
    const int64_t height = static_cast<int32_t>(U32(bytes, 22));
    const uint16_t planes = U16(bytes, 26);
    const uint16_t bits = U16(bytes, 28);
    const uint32_t compression = U32(bytes, 30);
    const uint64_t imageSize = U32(bytes, 34);
    const uint64_t colorsUsed = U32(bytes, 46);
    const int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || height == 0 || width > kLargestSide || rows > kLargestSide)
        return Refuse(why, "niedozwolone wymiary mapy bitowej");
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return Refuse(why, "niedozwolona liczba bitów na piksel");

    uint64_t tableEnd = kFileHeaderSize + headerSize;
    if (compression == kBitFields) {
        if (bits != 16 && bits != 32) return Refuse(why, "maski kolorów przy tej liczbie bitów");
        // A 40-byte header is followed by three 4-byte masks; larger headers hold them inside.
        if (headerSize == kInfoHeaderSize) tableEnd += 12;  // the three masks follow the header
    } else if (compression == kRle8 || compression == kRle4) {
        // RLE is refused for top-down bitmaps.
        if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4) || height < 0)
            return Refuse(why, "niedozwolona kompresja RLE");
    } else if (compression != kRgb) {
        return Refuse(why, "nieobsługiwana kompresja mapy bitowej");
    }
    if (bits <= 8 && colorsUsed > (uint64_t{1} << bits)) return Refuse(why, "za duża tablica kolorów");
    // A zero count means a full table for 8 bits or fewer: 8 bits gives 256 entries, or 1024
    // bytes.
    const uint64_t colors = colorsUsed != 0 ? colorsUsed : (bits <= 8 ? uint64_t{1} << bits : 0);
    tableEnd += colors * 4;
    if (tableEnd > size) return Refuse(why, "tablica kolorów wykracza poza plik");
    if (pixelsAt < tableEnd || pixelsAt > size) return Refuse(why, "piksele zaczynają się poza plikiem");

    uint64_t pixelBytes;
    if (compression == kRle8 || compression == kRle4) {
        // Compressed rows have no length derivable from the dimensions, so the header must state
        // it.
        if (imageSize == 0) return Refuse(why, "brak rozmiaru skompresowanych pikseli");
        pixelBytes = imageSize;
    } else {
        // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        pixelBytes = stride * static_cast<uint64_t>(rows);
    }
    // The check above keeps pixelsAt at most size, so the subtraction cannot wrap.
    if (pixelBytes > size - pixelsAt) return Refuse(why, "wiersze pikseli wykraczają poza plik");
    return true;
}

}  // namespace devudo
