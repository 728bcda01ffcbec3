// A blob inflated into a file tells how far it has come, on either path (one
// thread, or the segments side by side), and a progress that throws stops the
// file and takes it away.
#include "common/Blob.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/DeflatePipeline.h"
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/SegmentedInflate.h"
#include "support/BuiltFileStream.h"
#include "support/ByteBuilder.h"
#include "support/TestFiles.h"

// Its own namespace: the test programs compile a few files to a unit.
namespace devudo::inflate_progress_test {
namespace {

using test::BuiltFileStream;
using test::ScratchDir;

// Letters of a small alphabet: they deflate to a little over a half, so
// the stream is large enough to be inflated side by side.
std::string Letters(size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = "abcdefghijklmnop"[random() % 16];
    return bytes;
}

struct Case {
    const char* what;
    bool segmented;    // the builders' stream, else one plain stream
    unsigned threads;  // as the inflation is asked to go
};
const Case kCases[] = {
    {"one thread, one stream", false, 1},
    {"one thread, the builders' segments", true, 1},
    {"segments side by side", true, 2},
    // Not made of segments: tried side by side, then inflated again alone.
    {"one stream asked of two threads", false, 2},
};

const size_t kContentSize = size_t(10) << 20;

// The content and both its streams, made once for every test.
struct Fixture {
    std::string content = Letters(kContentSize);
    std::string plain = test::ZlibStream(content);
    std::string built = BuiltFileStream(content);
    const std::string& Stream(const Case& c) const { return c.segmented ? built : plain; }
};
const Fixture& Shared() {
    static const Fixture fixture;
    return fixture;
}

// The stream behind bytes that are not its own, as in a package.
const std::string kBefore = "PAKIET";

TEST(InflateProgress, IsToldByInputPositionEveryStepOfOutput) {
    const std::string& content = Shared().content;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string& stream = Shared().Stream(c);
        ASSERT_GE(static_cast<int64_t>(stream.size()), kSegmentedInflateMinimum);
        TMemoryStream in(kBefore + stream + "RESZTA");
        in.Seek(static_cast<int64_t>(kBefore.size()));
        const int64_t end = static_cast<int64_t>(kBefore.size() + stream.size());
        std::vector<int64_t> told;
        ScratchDir dir;
        const int64_t written =
            InflateBlobToFile(in, static_cast<int32_t>(stream.size()), dir.File("out"), "plik 1: zawartość",
                              c.threads, nullptr, FileStream::Access::Create,
                              [&](int64_t position) { told.push_back(position); });
        EXPECT_EQ(written, static_cast<int64_t>(content.size()));
        EXPECT_TRUE(test::ReadAll(dir.File("out")) == content);
        EXPECT_EQ(in.Position(), end);
        // About once a report step of output: neither seldom nor per piece.
        const size_t steps = kContentSize / kInflateReportStep;
        EXPECT_GE(told.size(), steps - 1);
        EXPECT_LE(told.size(), steps);
        // Never backwards (the pieces in hand at the end are written with
        // nothing more to read), and from early in the stream on.
        ASSERT_FALSE(told.empty());
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_GT(told[i], static_cast<int64_t>(kBefore.size())) << i;
            EXPECT_LE(told[i], end) << i;
            if (i > 0) {
                EXPECT_GE(told[i], told[i - 1]) << i;
            }
        }
        EXPECT_LT(told.front(), static_cast<int64_t>(kBefore.size() + stream.size() / 2));
        EXPECT_GT(told[told.size() / 2], told.front());
    }
}

TEST(InflateProgress, AProgressThatThrowsStopsTheFileAndRemovesIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string& stream = Shared().Stream(c);
        TMemoryStream in(stream);
        ScratchDir dir;
        const std::string target = dir.File("out");
        int reports = 0;
        EXPECT_THROW(InflateBlobToFile(in, static_cast<int32_t>(stream.size()), target, "plik 1: zawartość",
                                       c.threads, nullptr, FileStream::Access::Create,
                                       [&](int64_t) {
                                           if (++reports == 3) throw ECancelled();
                                       }),
                     ECancelled);
        EXPECT_EQ(reports, 3) << "the inflation went on after the throw";
        EXPECT_LT(in.Position(), static_cast<int64_t>(stream.size())) << "stopped only at the end";
        EXPECT_FALSE(FileExists(target)) << "a half-written file was left behind";
    }
}

}  // namespace
}  // namespace devudo::inflate_progress_test
