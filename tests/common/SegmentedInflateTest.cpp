#include "common/SegmentedInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Errors.h"
#include "support/BuiltFileStream.h"
#include "support/ByteBuilder.h"
#include "support/TestFiles.h"

// Its own namespace: the test programs compile a few files to a unit.
namespace devudo::segmented_inflate_test {
namespace {

using test::BuiltFileStream;
using test::ScratchDir;

constexpr size_t kSeg = kBlobSegmentSize;

std::string Noise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::string Text(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    static const char* const words[] = {"instalka ", "plik ", "folder ", "rejestr ", "deinstalator ", "\r\n"};
    std::string s;
    while (s.size() < size) s += words[rng() % 6];
    s.resize(size);
    return s;
}

struct Outcome {
    bool parallel = false;  // taken side by side
    std::string bytes;      // what the target received
    int64_t inPosition = 0;
};

// The stream behind some bytes that are not its own, as in a package.
Outcome Inflate(const std::string& stream, unsigned threads) {
    TMemoryStream in("PRE" + stream + "POST");
    in.Seek(3);
    TMemoryStream target;
    Outcome outcome;
    outcome.parallel = InflateSegments(in, static_cast<int64_t>(stream.size()), target, threads);
    outcome.bytes = target.Bytes();
    outcome.inPosition = in.Position();
    return outcome;
}

TEST(SegmentedInflate, TheBuildersFileStreamsInflateSideBySide) {
    std::string mixed;
    for (unsigned i = 0; mixed.size() < 5 * kSeg; ++i) mixed += Text(300000 + i, i) + Noise(200000, i);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"text, deflated segments and a short last one", Text(3 * kSeg + 12345, 1)},
        {"random, stored segments", Noise(3 * kSeg + 777, 2)},
        {"text and random in stretches", mixed},
        {"a whole number of deflated segments", Text(4 * kSeg, 3)},
        {"a whole number of stored segments", Noise(2 * kSeg, 4)},
        {"less than a segment", Text(kSeg / 3, 5)},
        {"one byte", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = BuiltFileStream(c.content);
        for (unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE(threads);
            const Outcome outcome = Inflate(stream, threads);
            EXPECT_TRUE(outcome.parallel);
            EXPECT_TRUE(outcome.bytes == c.content) << outcome.bytes.size() << " of " << c.content.size();
            EXPECT_EQ(outcome.inPosition, static_cast<int64_t>(3 + stream.size()));
        }
    }
}

// A stream deflated with a flush every segment that keeps the window (a sync
// flush): its pieces end on the same marks, but later ones refer back into
// earlier ones.
std::string SyncFlushedStream(const std::string& content) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit(&z, 1);
    std::string out(compressBound(static_cast<uLong>(content.size())) + 1024, '\0');
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    for (size_t at = 0; at < content.size(); at += kSeg) {
        const size_t n = std::min(kSeg, content.size() - at);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data() + at));
        z.avail_in = static_cast<uInt>(n);
        deflate(&z, at + n == content.size() ? Z_FINISH : Z_SYNC_FLUSH);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(SegmentedInflate, OtherStreamsAreLeftToTheOneThreadInflater) {
    const std::string text = Text(3 * kSeg + 99, 6);
    // The same lines again and again: the segments after the first refer back.
    std::string repeated;
    while (repeated.size() < 3 * kSeg) repeated += Text(20000, 7);
    const struct {
        const char* what;
        std::string stream;
    } cases[] = {
        {"one stream without flushes", test::ZlibStream(text)},
        {"sync flushes that keep the window", SyncFlushedStream(repeated)},
        {"not zlib at all", Noise(200000, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Inflate(c.stream, 2).parallel);
    }
    // Through the blob reader they still inflate, on one thread.
    const std::pair<std::string, std::string> readable[] = {{test::ZlibStream(text), text},
                                                            {SyncFlushedStream(repeated), repeated}};
    for (const auto& [stream, content] : readable) {
        TMemoryStream in(stream), out;
        InflateBlob(in, static_cast<int32_t>(stream.size()), out, "plik 1: zawartość", 2);
        EXPECT_TRUE(out.Bytes() == content);
    }
}

TEST(SegmentedInflate, DamageIsReportedAsOnOneThread) {
    std::string content;
    for (unsigned i = 0; content.size() < 6 * kSeg; ++i) content += Text(400000, i) + Noise(300000, i);
    const std::string sound = BuiltFileStream(content);
    const struct {
        const char* what;
        size_t at;
    } cases[] = {
        {"a byte in the middle", sound.size() / 2},
        {"a byte in the first segment", 1000},
        {"the Adler-32", sound.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = sound;
        damaged[c.at] ^= 0x20;
        EXPECT_FALSE(Inflate(damaged, 2).parallel);
        std::string messages[2];
        for (unsigned threads : {1u, 4u}) {
            TMemoryStream in(damaged), out;
            try {
                InflateBlob(in, static_cast<int32_t>(damaged.size()), out, "plik 2: zawartość", threads);
            } catch (const EDecompressionError& error) {
                messages[threads == 1 ? 0 : 1] = error.what();
            }
            EXPECT_EQ(in.Position(), static_cast<int64_t>(damaged.size()));
        }
        EXPECT_FALSE(messages[0].empty());
        EXPECT_EQ(messages[1], messages[0]);
    }
}

TEST(SegmentedInflate, LargeBlobsInflateIntoAFileOnSeveralThreads) {
    std::string content;
    for (unsigned i = 0; content.size() < 16 * kSeg; ++i) content += Text(300000, i) + Noise(400000, i);
    const std::string stream = BuiltFileStream(content);
    ASSERT_GE(static_cast<int64_t>(stream.size()), kSegmentedInflateMinimum);
    ScratchDir dir;
    TMemoryStream in(stream);
    InflateBlobToFile(in, static_cast<int32_t>(stream.size()), dir.File("out"), "plik 1: zawartość", 2);
    EXPECT_TRUE(test::ReadAll(dir.File("out")) == content);
}

// A target whose second write fails, as a disk that fills up.
class TFillingTarget : public TMemoryStream {
public:
    void Write(const void* buffer, size_t count) override {
        if (++writes_ == 2) throw EInOutError("Brak miejsca na dysku", 112, "cel");
        TMemoryStream::Write(buffer, count);
    }

private:
    int writes_ = 0;
};

// A shared crew outlives the blob that failed: every piece it was handed
// stays the blob's until no thread of the crew holds it or can still take it.
TEST(SegmentedInflate, AFailedWriteLeavesTheSharedCrewNothingOfTheBlob) {
    // Deflated and stored segments by turns.
    std::string content;
    for (unsigned i = 0; i < 12; ++i) content += i % 2 == 0 ? Text(kSeg, i) : Noise(kSeg, i);
    const std::string stream = BuiltFileStream(content);
    const struct {
        const char* what;
        unsigned ownThreads;
    } cases[] = {
        // As the package check's: its workers come to help once their blobs are done.
        {"helpers only", 0},
        {"threads of its own", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto crew = std::make_unique<TInflateCrew>(c.ownThreads);
        TMemoryStream in(stream);
        TFillingTarget target;
        EXPECT_THROW(InflateSegments(in, static_cast<int64_t>(stream.size()), target, 4, crew.get()), EInOutError);
        // Whatever is still queued is taken by a helper that comes now.
        crew->Dismiss();
        crew->Help();
        // The crew serves the next blob as before.
        TMemoryStream again(stream), sound;
        EXPECT_TRUE(InflateSegments(again, static_cast<int64_t>(stream.size()), sound, 4, crew.get()));
        EXPECT_TRUE(sound.Bytes() == content);
        crew.reset();
    }
}

}  // namespace
}  // namespace devudo::segmented_inflate_test
