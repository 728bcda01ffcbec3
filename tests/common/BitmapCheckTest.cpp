/*
 * Tests BitmapFits, which accepts a bitmap file's bytes only when the headers describe data the
 * bytes actually hold. Bmp builds a well-formed file from a few fields: file header, 40-byte info
 * header, optional masks and colour table, then pixel rows sized from width, bit count and height.
 * Well-formed files are fed in as built. Every other case spoils one field of the default file and
 * expects a refusal that states a reason.
 */
#include "common/BitmapCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace devudo {
namespace {

// Writes v little-endian starting at index at, lowest byte first. The string must already be long
// enough.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

// A well-formed bitmap file: file header, 40-byte info header, colour table,
// then exactly the pixel rows the header promises.
struct Bmp {
    int32_t width = 10, height = 4;
    uint16_t bits = 24;
    uint32_t compression = 0, colorsUsed = 0;

    std::string Bytes() const {
        // With no explicit count, bit depths of 8 or less get a full palette: 4 bits gives 16
        // entries of 4 bytes each. Deeper formats get no palette.
        const uint32_t colors = colorsUsed != 0 ? colorsUsed : (bits <= 8 ? 1u << bits : 0u);
        // Compression 3 (bit fields) adds three 4-byte colour masks after the info header, which
        // moves the pixel offset.
        const uint32_t masks = compression == 3 ? 12 : 0;
        const uint32_t offset = 14 + 40 + masks + colors * 4;
        // Each row is padded to a multiple of 4 bytes. For example, 10 pixels at 24 bits is 240
        // bits, rounded up to 256 bits, giving 32 bytes.
        const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
        // A negative height (top-down rows) still means that many rows.
        const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
        // Filler fills the masks, palette and pixels. Only the header fields below are written;
        // every other header byte keeps the filler value.
        std::string b(offset + stride * rows, '\x11');
        b[0] = 'B';
        b[1] = 'M';
        Put32(b, 2, static_cast<uint32_t>(b.size()));
        Put32(b, 10, offset);
        Put32(b, 14, 40);
        Put32(b, 18, static_cast<uint32_t>(width));
        Put32(b, 22, static_cast<uint32_t>(height));
        Put16(b, 26, 1);
        Put16(b, 28, bits);
        Put32(b, 30, compression);
        // The image-size field equals the pixel bytes exactly, so changing any dimension breaks
        // the match.
        Put32(b, 34, stride * rows);
        Put32(b, 46, colorsUsed);
        return b;
    }
};

TEST(BitmapCheck, WellFormedBitmapsFit) {
    // The brace fields are width, height, bits, compression and colours used. For example, {7, 3,
    // 8, 0, 16} is an 8-bit image with a 16-entry palette.
    const Bmp cases[] = {
        {}, {1, 1, 24}, {10, -4, 24}, {33, 7, 1}, {5, 5, 4}, {7, 3, 8}, {7, 3, 8, 0, 16}, {9, 2, 16},
        {9, 2, 32}, {9, 2, 16, 3}, {9, 2, 32, 3},
    };
    for (const Bmp& bmp : cases) {
        std::string why;
        EXPECT_TRUE(BitmapFits(bmp.Bytes(), &why)) << bmp.width << "x" << bmp.height << "x" << bmp.bits << ": " << why;
    }
}

TEST(BitmapCheck, APromiseTheBytesDoNotKeepIsRefused) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    };
    const Case cases[] = {
        {"header promises more rows", [](std::string& b) { Put32(b, 22, 4000); }},
        {"header promises wider rows", [](std::string& b) { Put32(b, 18, 11); }},
        {"cut short by one byte", [](std::string& b) { b.pop_back(); }},
        {"pixels start past the end", [](std::string& b) { Put32(b, 10, static_cast<uint32_t>(b.size()) + 1); }},
        {"pixels start inside the header", [](std::string& b) { Put32(b, 10, 20); }},
        {"header size beyond the file", [](std::string& b) { Put32(b, 14, 0x7FFFFFFF); }},
        {"core header", [](std::string& b) { Put32(b, 14, 12); }},
        {"colour table beyond the file", [](std::string& b) { Put16(b, 28, 8), Put32(b, 46, 256); }},
        {"zero width", [](std::string& b) { Put32(b, 18, 0); }},
        {"negative width", [](std::string& b) { Put32(b, 18, static_cast<uint32_t>(-5)); }},
        {"zero height", [](std::string& b) { Put32(b, 22, 0); }},
        {"huge side", [](std::string& b) { Put32(b, 18, 1u << 30); }},
        {"odd bit count", [](std::string& b) { Put16(b, 28, 7); }},
        {"two planes", [](std::string& b) { Put16(b, 26, 2); }},
        {"JPEG inside", [](std::string& b) { Put32(b, 30, 4); }},
        {"not BM", [](std::string& b) { b[0] = 'X'; }},
        {"too short for a header", [](std::string& b) { b.resize(30); }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the default 10x4 24-bit file, which the first test accepts, so the
        // one spoiled field alone must cause the refusal.
        std::string bytes = Bmp{}.Bytes();
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(BitmapFits(bytes, &why));
        // A refusal must also fill in the reason.
        EXPECT_FALSE(why.empty());
    }
    Bmp palette{7, 3, 8, 0, 300};  // more colours than 8 bits can index
    EXPECT_FALSE(BitmapFits(palette.Bytes()));
    Bmp rle{7, 3, 8, 1};
    std::string bytes = rle.Bytes();
    // Writes the whole file length as the compressed size, which is more than the bytes after the
    // pixel offset can hold.
    Put32(bytes, 34, static_cast<uint32_t>(bytes.size()));  // compressed size past the end
    EXPECT_FALSE(BitmapFits(bytes));
}

}  // namespace
}  // namespace devudo
