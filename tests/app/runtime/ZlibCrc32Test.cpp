// The program's table-free CRC-32, linked here in place of zlib's as in the
// program: the standard's values, piece by piece as in one go, and gzip
// streams that zlib writes and reads with it, checked against values computed
// apart from it.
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

// zlib's gzip wrapper takes its check value from crc32, the one linked here:
// the values below were computed apart from it (Python's zlib.crc32 and gzip
// module on the build host).
TEST(ZlibCrc32, GzipStreamsCarryAndCheckTheStandardValue) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "wiersz " + std::to_string(i % 97) + "\n";
    ASSERT_EQ(input.size(), 197930u);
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
    // The trailer: the input's CRC-32, then its length, least significant byte first.
    const std::vector<Bytef> trailer(packed.end() - 8, packed.end());
    EXPECT_EQ(trailer, (std::vector<Bytef>{0x0A, 0x71, 0x23, 0xB9, 0x2A, 0x05, 0x03, 0x00}));

    // A stream the host wrote: inflate accepts it only when crc32 gives its
    // trailer's value, and refuses it once that value is changed.
    const std::string hostInput = "Devudo: strumien gzip zrobiony na hoscie\n";
    const std::vector<Bytef> hostStream = {
        0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x73, 0x49, 0x2D, 0x2B, 0x4D, 0xC9,
        0xB7, 0x52, 0x28, 0x2E, 0x29, 0x2A, 0xCD, 0xCD, 0x4C, 0xCD, 0x53, 0x48, 0xAF, 0xCA, 0x2C, 0x50,
        0xA8, 0x2A, 0xCA, 0x4F, 0xCA, 0xCC, 0xCF, 0xAB, 0x54, 0xC8, 0x4B, 0x54, 0xC8, 0xC8, 0x2F, 0x4E,
        0xCE, 0x4C, 0xE5, 0x72, 0xA1, 0xBA, 0x42, 0x00, 0xDD, 0x1D, 0x3E, 0xEF, 0x7B, 0x00, 0x00, 0x00};
    std::vector<Bytef> wrongCheck = hostStream;
    wrongCheck[wrongCheck.size() - 8] ^= 1;
    struct Case {
        const char* what;
        std::vector<Bytef> stream;
        int end;
        std::string output;
    };
    const Case cases[] = {
        {"zlib's own stream", packed, Z_STREAM_END, input},
        {"the host's stream", hostStream, Z_STREAM_END, hostInput + hostInput + hostInput},
        {"the host's stream with another check value", wrongCheck, Z_DATA_ERROR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytef> stream = c.stream;
        std::string output(input.size(), '\0');
        z_stream inflater{};
        ASSERT_EQ(inflateInit2(&inflater, 15 + 16), Z_OK);
        inflater.next_in = stream.data();
        inflater.avail_in = static_cast<uInt>(stream.size());
        inflater.next_out = reinterpret_cast<Bytef*>(output.data());
        inflater.avail_out = static_cast<uInt>(output.size());
        EXPECT_EQ(inflate(&inflater, Z_FINISH), c.end);  // checks the trailer
        output.resize(inflater.total_out);
        inflateEnd(&inflater);
        if (c.end == Z_STREAM_END) {
            EXPECT_EQ(output, c.output);
        }
    }
}

}  // namespace
