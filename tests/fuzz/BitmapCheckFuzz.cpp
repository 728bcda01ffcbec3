// Arbitrary bytes as a banner file. The check lets a picture through only when
// a drawing call may read everything its headers promise: for a picture that
// passes, those bytes (headers, masks, colour table, every pixel row or the
// compressed pixels) are read here from a copy of exactly the file's size, so
// a promise beyond the end is a sanitizer report. Nothing here may throw.
#include <cstdint>
#include <string>
#include <vector>

#include "common/BitmapCheck.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

struct TPicture {
    const std::vector<uint8_t>& b;
    uint32_t U32(uint64_t at) const {
        return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
    }
    uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
};

// Reads every byte a drawing call takes from the picture, as the headers give them.
unsigned ReadAsDrawn(const std::vector<uint8_t>& bytes) {
    const TPicture p{bytes};
    unsigned sum = 0;
    auto touch = [&](uint64_t from, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) sum += bytes[from + i];
    };
    const uint64_t headerSize = p.U32(14);
    touch(0, 14 + headerSize);
    const int64_t width = static_cast<int32_t>(p.U32(18));
    const int64_t height = static_cast<int32_t>(p.U32(22));
    const uint16_t bits = p.U16(28);
    const uint32_t compression = p.U32(30);
    const uint64_t colorsUsed = p.U32(46);
    uint64_t table = 14 + headerSize;
    if (compression == 3 && headerSize == 40) {
        touch(table, 12);
        table += 12;
    }
    const uint64_t colors = colorsUsed != 0 ? colorsUsed : (bits <= 8 ? uint64_t{1} << bits : 0);
    touch(table, colors * 4);
    const uint64_t pixels = p.U32(10);
    if (compression == 1 || compression == 2) {
        touch(pixels, p.U32(34));
    } else {
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
        for (uint64_t row = 0; row < rows; ++row) touch(pixels + row * stride, stride);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    std::string why = "-";
    const bool fits = BitmapFits(bytes, &why);
    DEVUDO_FUZZ_CHECK(fits ? why == "-" : !why.empty() && why != "-");
    DEVUDO_FUZZ_CHECK(BitmapFits(bytes) == fits);
    if (!fits) return 0;

    const std::vector<uint8_t> exact(data, data + size);
    volatile unsigned sink = ReadAsDrawn(exact);
    (void)sink;
    // Bytes after everything promised change nothing.
    DEVUDO_FUZZ_CHECK(BitmapFits(bytes + std::string(3, '\0')));
    return 0;
}
