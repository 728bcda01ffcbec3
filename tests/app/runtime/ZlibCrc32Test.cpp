// The program's table-free CRC-32, linked here in place of zlib's as in the
// program: the standard's values, piece by piece as in one go, and a gzip
// stream that zlib writes and reads back with it.
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uLong Crc(const std::string& bytes, uLong start = 0) {
    return crc32(start, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

TEST(ZlibCrc32, GivesTheStandardValues) {
    const struct {
        std::string bytes;
        uLong crc;
    } cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
        {std::string(32, '\0'), 0x190A55AD},
        {std::string(32, '\xFF'), 0xFF6CAB0B},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc(c.bytes), c.crc) << c.bytes;
    EXPECT_EQ(crc32(0x12345678, Z_NULL, 0), 0u);  // zlib's starting value
}

TEST(ZlibCrc32, PiecesGiveTheWholesValue) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 3);
    const uLong whole = Crc(bytes);
    for (size_t cut : {size_t{0}, size_t{1}, size_t{500}, size_t{999}, bytes.size()}) {
        EXPECT_EQ(Crc(bytes.substr(cut), Crc(bytes.substr(0, cut))), whole) << cut;
    }
}

TEST(ZlibCrc32, GzipStreamsStillRoundTrip) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "wiersz " + std::to_string(i % 97) + "\n";
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(input.size())) + 64);

    z_stream deflater{};
    ASSERT_EQ(deflateInit2(&deflater, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);  // gzip wrapper
    deflater.next_in = reinterpret_cast<Bytef*>(input.data());
    deflater.avail_in = static_cast<uInt>(input.size());
    deflater.next_out = packed.data();
    deflater.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
    packed.resize(deflater.total_out);
    deflateEnd(&deflater);
    // The trailer holds the CRC-32 of the input, least significant byte first.
    const uLong stored = packed[packed.size() - 8] | packed[packed.size() - 7] << 8 |
                         packed[packed.size() - 6] << 16 | static_cast<uLong>(packed[packed.size() - 5]) << 24;
    EXPECT_EQ(stored, Crc(input));

    std::string output(input.size(), '\0');
    z_stream inflater{};
    ASSERT_EQ(inflateInit2(&inflater, 15 + 16), Z_OK);
    inflater.next_in = packed.data();
    inflater.avail_in = static_cast<uInt>(packed.size());
    inflater.next_out = reinterpret_cast<Bytef*>(output.data());
    inflater.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);  // checks the trailer
    inflateEnd(&inflater);
    EXPECT_EQ(output, input);
}

}  // namespace
