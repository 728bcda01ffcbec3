/*
 * Tests the blob form of package fields: a 32-bit byte count followed by one zlib stream. Blobs
 * are written from memory, from a file, or through a pipeline that compresses large files in
 * segments on several threads. Writers are checked for the count, the stream header and that both
 * zlib and InflateBlob give the content back; the file writer must produce identical bytes for any
 * thread count. Readers must consume exactly the count and ignore bytes after the stream's end. On
 * damaged input they must throw EDecompressionError naming the field, and inflating to a file must
 * leave no file when it fails.
 */
#include "common/Blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/TestFiles.h"
#include "common/DeflatePipeline.h"
#include "common/Errors.h"

namespace devudo {
namespace {

using test::ScratchDir;

// Produces bytes from a seeded Mersenne Twister, so each seed gives the same incompressible
// content on every run.
std::string NoisyBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Builds compressible text by repeating a line that contains the running length, then cuts it to
// exactly size bytes.
std::string RepeatedText(size_t size) {
    std::string s;
    while (s.size() < size) s += "Instalka programu " + std::to_string(s.size()) + "\r\n";
    s.resize(size);
    return s;
}

// Contents that cover the tiny, the binary and the several-chunk cases.
std::vector<std::string> SampleContents() {
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    // The last two contents span several kBlobChunkSize chunks, so chunked reading and writing
    // cross chunk boundaries. One of them is noise that deflate cannot shrink.
    return {"abc", std::string(1, '\0'), allBytes, "Zażółć gęślą jaźń", RepeatedText(3 * kBlobChunkSize + 17),
            NoisyBytes(2 * kBlobChunkSize + 5, 7)};
}

bool StartsWithLevel1Header(const std::string& z) {
    // Requires at least two bytes and compares them with the fixed header the writer is expected
    // to emit.
    return z.size() >= 2 && static_cast<unsigned char>(z[0]) == 0x78 && static_cast<unsigned char>(z[1]) == 0x01;
}

// The blob's bytes inflated whole, as a package field is.
std::string Inflated(const std::string& z) {
    TMemoryStream in(z);
    TMemoryStream out;
    // Passes the whole string's size as the count, with an empty field name.
    InflateBlob(in, static_cast<int32_t>(z.size()), out, std::string());
    return out.Bytes();
}

TEST(BlobHelpers, WriteBlobMakesCountAndOneLevel1StreamThatInflatesBack) {
    for (const std::string& content : SampleContents()) {
        SCOPED_TRACE(content.size());
        // The XY prefix with the position set to 2 shows that the blob is written at the current
        // position and leaves earlier bytes intact.
        TMemoryStream out(std::string("XY"));
        out.Seek(2);
        WriteBlob(out, content);
        EXPECT_EQ(out.Position(), out.Size());
        ASSERT_GT(out.Size(), 6);
        // The first 6 bytes are the prefix and the 4-byte count. The rest is the stream, and the
        // count must equal its length.
        const std::string z = out.Bytes().substr(6);
        EXPECT_EQ(out.Bytes().substr(0, 6), "XY" + test::Int32Bytes(static_cast<int32_t>(z.size())));
        EXPECT_TRUE(StartsWithLevel1Header(z));
        // Both an independent zlib inflate and the program's own reader must recover the content.
        EXPECT_EQ(test::ZlibInflate(z, content.size()), content);
        EXPECT_EQ(Inflated(z), content);
    }
}

TEST(BlobHelpers, EmptyContentIsNoStreamAtAll) {
    TMemoryStream out;
    WriteBlob(out, "");
    // Empty content writes only a zero count, and a zero-length blob inflates to nothing.
    EXPECT_EQ(out.Bytes(), test::Int32Bytes(0));
    EXPECT_EQ(Inflated(""), "");
}

TEST(BlobHelpers, DecompressAcceptsAnyLevelAndIgnoresBytesBehindTheStream) {
    std::string content = RepeatedText(5000);
    // A stored block written out by hand: "abc" and its Adler-32.
    std::string stored("\x78\x01\x01\x03\x00\xFC\xFF" "abc" "\x02\x4D\x01\x27", 14);
    EXPECT_EQ(Inflated(stored), "abc");
    EXPECT_EQ(Inflated(test::ZlibStream(content, 9)), content);
    EXPECT_EQ(Inflated(test::ZlibStream(content, 0)), content);
    // Bytes after the end of the stream are ignored, as long as the count covers them.
    EXPECT_EQ(Inflated(test::ZlibStream(content) + "trailing junk"), content);
}

TEST(BlobHelpers, BrokenStreamsAreErrors) {
    std::string good = test::ZlibStream(RepeatedText(20000));
    std::string badCheck = good;
    // Flipping the lowest bit of the last byte changes the trailing Adler-32 without touching the
    // compressed data.
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x01);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not zlib at all", "hello, world"},
        {"header only", good.substr(0, 2)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"Adler-32 missing", good.substr(0, good.size() - 4)},
        {"Adler-32 cut", good.substr(0, good.size() - 1)},
        {"Adler-32 wrong", badCheck},
        {"preset dictionary asked for", std::string("\x78\xBB\x00\x00\x00\x01\x03\x00", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every broken form must throw EDecompressionError instead of returning partial output.
        EXPECT_THROW(Inflated(c.bytes), EDecompressionError);
    }
}

TEST(BlobHelpers, FileHelpers) {
    ScratchDir dir;
    std::string path = dir.File("f.bin");
    std::string content = NoisyBytes(70000, 3);
    test::WriteAll(path, std::string(100000, 'x'));
    StringToFile(content, path);  // replaces the longer file whole
    EXPECT_EQ(test::ReadAll(path), content);
    EXPECT_EQ(FileToString(path), content);

    StringToFile("", dir.File("e.bin"));
    EXPECT_EQ(test::ReadAll(dir.File("e.bin")), "");
    EXPECT_EQ(FileToString(dir.File("e.bin")), "");

    EXPECT_THROW(FileToString(dir.File("missing")), EInOutError);
    // Both helpers report failures as EInOutError, for a missing file and for a folder that does
    // not exist.
    EXPECT_THROW(StringToFile("x", dir.File("no-such-folder/x")), EInOutError);
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST(BlobStreaming, WriteFileBlobWritesCountThenStreamAtThePosition) {
    ScratchDir dir;
    for (const std::string& content : SampleContents()) {
        SCOPED_TRACE(content.size());
        test::WriteAll(dir.File("src"), content);
        TMemoryStream out(std::string("XY"));
        out.Seek(2);
        std::vector<int64_t> progress;
        // The callback records each progress report, in bytes of source read.
        BlobWriteResult r = WriteFileBlob(out, dir.File("src"), [&](int64_t done) { progress.push_back(done); });

        EXPECT_EQ(r.SourceBytes, static_cast<int64_t>(content.size()));
        EXPECT_EQ(out.Position(), out.Size());
        // The output is the prefix, the count and exactly BlobBytes bytes of stream, so BlobBytes
        // excludes the count itself.
        ASSERT_EQ(out.Size(), 2 + 4 + r.BlobBytes);
        EXPECT_EQ(out.Bytes().substr(0, 6), "XY" + test::Int32Bytes(r.BlobBytes));
        std::string z = out.Bytes().substr(6);
        EXPECT_TRUE(StartsWithLevel1Header(z));
        EXPECT_EQ(test::ZlibInflate(z, content.size()), content);
        ASSERT_FALSE(progress.empty());
        // Progress must never go backwards and must end at the full source size.
        EXPECT_EQ(progress.back(), r.SourceBytes);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
}

// Contents around the segment size: one segment, several, a last one of one
// byte, incompressible stretches among text, and a long incompressible run.
std::vector<std::string> SegmentedContents() {
    const size_t seg = kBlobSegmentSize;
    std::string mixed;
    // Each round appends text and noise of slightly different lengths until three segments are
    // filled, so segment borders fall at varied points inside both kinds of data.
    for (unsigned i = 0; mixed.size() < 3 * seg; ++i) mixed += RepeatedText(300000 + i) + NoisyBytes(200000, i);
    // seg, seg + 1 and 2 * seg - 1 give a full last segment, a last segment of one byte, and a
    // last segment one byte short.
    return {"x", RepeatedText(seg), RepeatedText(seg + 1), RepeatedText(2 * seg - 1), NoisyBytes(seg, 3),
            NoisyBytes(2 * seg + 70000, 4), mixed};
}

std::string FileBlobBytes(const std::string& path, unsigned threads) {
    TMemoryStream out;
    // The progress callback is empty; only the thread count varies between calls.
    WriteFileBlob(out, path, {}, threads);
    return out.Bytes();
}

TEST(BlobSegments, FileBlobBytesDoNotDependOnThreadsAndZlibReadsThemBack) {
    ScratchDir dir;
    for (const std::string& content : SegmentedContents()) {
        SCOPED_TRACE(content.size());
        test::WriteAll(dir.File("src"), content);
        const std::string one = FileBlobBytes(dir.File("src"), 1);
        // Segmenting must not depend on the thread count: 2, 3 and 8 threads must give output
        // byte-identical to one thread.
        for (unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(FileBlobBytes(dir.File("src"), threads), one) << threads;
        ASSERT_GT(one.size(), 4u);
        // The count prefix equals the whole output less its own 4 bytes.
        EXPECT_EQ(one.substr(0, 4), test::Int32Bytes(static_cast<int32_t>(one.size() - 4)));
        const std::string z = one.substr(4);
        EXPECT_TRUE(StartsWithLevel1Header(z));
        // zlib's one-shot reader checks the joined stream and its Adler-32.
        EXPECT_EQ(test::ZlibInflate(z, content.size()), content);
        TMemoryStream in(z), back;
        InflateBlob(in, static_cast<int32_t>(z.size()), back, "plik 1: zawartość");
        EXPECT_EQ(back.Bytes(), content);
    }
}

TEST(BlobSegments, WhatDeflateCannotShrinkIsStoredAndTextIsDeflated) {
    ScratchDir dir;
    struct Case {
        std::string Content;
        double MaxShare;  // of the stored form
    };
    const size_t n = 2 * kBlobSegmentSize + 70000;
    // Stored blocks hold at most 65535 bytes; each segment has its own.
    const size_t segmentBlocks = (kBlobSegmentSize + 65534) / 65535;
    const size_t blocks = 2 * segmentBlocks + (70000 + 65534) / 65535;
    // Stored: 5 bytes a block, the zlib header and Adler-32; nothing more.
    const Case cases[] = {{NoisyBytes(n, 11), 1.0}, {RepeatedText(n), 0.25}};
    for (const Case& c : cases) {
        test::WriteAll(dir.File("src"), c.Content);
        const std::string blob = FileBlobBytes(dir.File("src"), 2);
        // The stored size is the count, the 2-byte header, the content, 5 bytes per block and the
        // 4-byte Adler-32. Noise may not exceed it at all, and text must come within a quarter of
        // it.
        const size_t stored = 4 + 2 + n + 5 * blocks + 4;
        EXPECT_LE(blob.size(), stored * c.MaxShare);
        EXPECT_EQ(test::ZlibInflate(blob.substr(4), n), c.Content);
    }
}

TEST(BlobSegments, PipelineKeepsFieldsInOrderWhateverTheThreads) {
    ScratchDir dir;
    const std::vector<std::string> contents = SegmentedContents();
    for (size_t i = 0; i < contents.size(); ++i) test::WriteAll(dir.File("f" + std::to_string(i)), contents[i]);
    test::WriteAll(dir.File("empty"), "");
    auto run = [&](unsigned threads) {
        TMemoryStream out(std::string("AB"));
        out.Seek(2);
        // Raw bytes and file blobs are interleaved, and the output must keep them in call order.
        TBlobPipeline pipeline(out, threads);
        pipeline.WriteBytes("<");
        for (size_t i = 0; i < contents.size(); ++i) {
            EXPECT_EQ(pipeline.WriteFileBlob(dir.File("f" + std::to_string(i))),
                      static_cast<int64_t>(contents[i].size()));
            pipeline.WriteBytes("|");
        }
        pipeline.WriteFileBlob(dir.File("empty"));
        pipeline.WriteBytes(">");
        // Finish is called before the output is checked. LastBlobBytes then gives the blob size of
        // the last file, the empty one, which is 0.
        pipeline.Finish();
        EXPECT_EQ(pipeline.LastBlobBytes(), 0);
        EXPECT_EQ(out.Position(), out.Size());
        return out.Bytes();
    };
    const std::string one = run(1);
    // Four threads must give exactly the bytes that one thread gives.
    EXPECT_EQ(run(4), one);
    // Read back field by field.
    TMemoryStream in(one);
    in.Seek(2);
    char mark = 0;
    in.ReadExact(&mark, 1);
    EXPECT_EQ(mark, '<');
    for (const std::string& content : contents) {
        // Each field is a count followed by that many stream bytes. InflateBlob must stop right
        // after them so that the next marker is read.
        const int32_t count = in.ReadInt32();
        TMemoryStream back;
        InflateBlob(in, count, back, "plik");
        EXPECT_EQ(back.Bytes(), content);
        in.ReadExact(&mark, 1);
        EXPECT_EQ(mark, '|');
    }
    // The empty file becomes a count of zero with no stream after it.
    EXPECT_EQ(in.ReadInt32(), 0);
    in.ReadExact(&mark, 1);
    EXPECT_EQ(mark, '>');
    EXPECT_EQ(in.Position(), in.Size());
}

TEST(BlobSegments, AFailingFileStopsThePipelineWithItsError) {
    ScratchDir dir;
    test::WriteAll(dir.File("big"), RepeatedText(3 * kBlobSegmentSize));
    TMemoryStream out;
    TBlobPipeline pipeline(out, 3);
    pipeline.WriteFileBlob(dir.File("big"));
    // The second file's error comes out of its own call, after a large file has been queued.
    EXPECT_THROW(pipeline.WriteFileBlob(dir.File("missing")), EInOutError);
    // Left without Finish: the workers stop when the pipeline goes.
}

TEST(BlobStreaming, WriteFileBlobOfAnEmptyFileIsCountZero) {
    ScratchDir dir;
    test::WriteAll(dir.File("empty"), "");
    TMemoryStream out;
    BlobWriteResult r = WriteFileBlob(out, dir.File("empty"));
    EXPECT_EQ(out.Bytes(), test::Int32Bytes(0));
    EXPECT_EQ(r.SourceBytes, 0);
    EXPECT_EQ(r.BlobBytes, 0);
    EXPECT_THROW(WriteFileBlob(out, dir.File("missing")), EInOutError);
}

TEST(BlobStreaming, WriteFileBlobRefusesASourceOf2GiB) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a sparse file";
#else
    ScratchDir dir;
    std::string path = dir.File("huge.bin");
    {
        FileStream f(path, FileStream::Access::Create);
        f.Truncate(int64_t(1) << 31);  // sparse: 2 GiB of nothing
        f.Close();
    }
    TMemoryStream out;
    try {
        WriteFileBlob(out, path);
        FAIL() << "no ESizeLimitError";
    } catch (const ESizeLimitError& e) {
        // The size error must name the source path.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_LE(out.Size(), 4);  // nothing compressed was written
#endif
}

// Blobs larger than the inflation buffers, into a file: exactly count bytes
// are taken, and a broken stream leaves no file.
TEST(BlobStreaming, LargeBlobsInflateIntoAFileTakingExactlyCountBytes) {
    ScratchDir dir;
    // Noise followed by text over three segments makes the stream longer than a segment, so the
    // file reader must refill its buffers several times.
    const std::string content = NoisyBytes(kBlobSegmentSize + 5000, 21) + RepeatedText(2 * kBlobSegmentSize + 3);
    test::WriteAll(dir.File("src"), content);
    const std::string z = FileBlobBytes(dir.File("src"), 2).substr(4);
    ASSERT_GT(z.size(), kBlobSegmentSize);
    std::string badCheck = z;
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x01);
    struct Case {
        const char* name;
        std::string blobBytes;
        bool inflates;
    } cases[] = {
        {"exact stream", z, true},
        {"stream and more than a buffer of unused bytes", z + NoisyBytes(kBlobSegmentSize + 9, 2), true},
        {"stream cut short", z.substr(0, z.size() - 100), false},
        {"wrong check", badCheck, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ab before the blob and NEXT after it check that reading starts at the current position
        // and never goes past the count.
        TMemoryStream in("ab" + c.blobBytes + "NEXT");
        in.Seek(2);
        const int32_t count = static_cast<int32_t>(c.blobBytes.size());
        if (c.inflates) {
            InflateBlobToFile(in, count, dir.File("out"), "plik 1: zawartość");
            EXPECT_EQ(test::ReadAll(dir.File("out")), content);
        } else {
            EXPECT_THROW(InflateBlobToFile(in, count, dir.File("out"), "plik 1: zawartość"), EDecompressionError);
            EXPECT_FALSE(FileExists(dir.File("out")));
        }
        // Reading ends exactly at the end of the count, whether inflation succeeded or threw.
        EXPECT_EQ(in.Position(), 2 + count);
    }
}

TEST(BlobStreaming, InflateBlobTakesExactlyCountBytes) {
    std::string content = RepeatedText(3 * kBlobChunkSize);
    std::string z = test::ZlibStream(content);
    std::string badCheck = z;
    // Flipping bit 0x40 of the last byte spoils only the Adler-32.
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x40);
    struct Case {
        const char* name;
        std::string blobBytes;   // the count covers all of these
        bool inflates;
    } cases[] = {
        {"exact stream", z, true},
        {"stream and unused bytes beyond a chunk", z + NoisyBytes(kBlobChunkSize + 9, 2), true},
        {"stream cut short", z.substr(0, z.size() / 3), false},
        {"wrong check", badCheck, false},
        {"garbage longer than a chunk", NoisyBytes(2 * kBlobChunkSize, 11), false},
    };
    const std::string after = "NEXT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream in("ab" + c.blobBytes + after);
        in.Seek(2);
        TMemoryStream target;
        int32_t count = static_cast<int32_t>(c.blobBytes.size());
        if (c.inflates) {
            InflateBlob(in, count, target, "licencja");
            EXPECT_EQ(target.Bytes(), content);
        } else {
            try {
                InflateBlob(in, count, target, "licencja");
                ADD_FAILURE() << "no EDecompressionError";
            } catch (const EDecompressionError& e) {
                // The error text must carry the field name inside low and high double quotation
                // marks.
                EXPECT_NE(std::string(e.what()).find("„licencja”"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(in.Position(), 2 + count);
    }
}

TEST(BlobStreaming, InflateBlobCountsZeroAndNegative) {
    TMemoryStream in(std::string("abcd"));
    TMemoryStream target;
    InflateBlob(in, 0, target, "baner");
    // A zero count reads nothing and writes nothing.
    EXPECT_EQ(in.Position(), 0);
    EXPECT_EQ(target.Size(), 0);
    try {
        // A negative count is a package error that names the field and consumes nothing.
        InflateBlob(in, -1, target, "baner");
        FAIL() << "no EPackageError";
    } catch (const EPackageError& e) {
        EXPECT_NE(std::string(e.what()).find("„baner”"), std::string::npos) << e.what();
    }
    EXPECT_EQ(in.Position(), 0);
    // A count past the end of the input is the stream layer's read error.
    EXPECT_THROW(InflateBlob(in, 100, target, "baner"), EReadError);
}

TEST(BlobStreaming, InflateBlobToFile) {
    ScratchDir dir;
    std::string target = dir.File("out.bin");
    std::string content = NoisyBytes(kBlobChunkSize + 3, 5);
    std::string z = test::ZlibStream(content);

    TMemoryStream in(z);
    InflateBlobToFile(in, static_cast<int32_t>(z.size()), target, "plik 1: zawartość");
    EXPECT_EQ(test::ReadAll(target), content);

    InflateBlobToFile(in, 0, target, "plik 1: zawartość");  // empty blob: empty file, replacing the old one
    EXPECT_EQ(test::ReadAll(target), "");

    std::string broken = z.substr(0, z.size() - 2);
    TMemoryStream bad(broken);
    EXPECT_THROW(InflateBlobToFile(bad, static_cast<int32_t>(broken.size()), target, "plik 1: zawartość"),
                 EDecompressionError);
    EXPECT_FALSE(FileExists(target)) << "a half-written file was left behind";

    TMemoryStream none(z);
    // A negative count is refused before any file is created.
    EXPECT_THROW(InflateBlobToFile(none, -5, dir.File("neg.bin"), "plik 1: zawartość"), EPackageError);
    EXPECT_FALSE(FileExists(dir.File("neg.bin")));
}

}  // namespace
}  // namespace devudo
