/*
 * Checks CheckInstallerPackage, which inflates every blob of an installer package lying inside a
 * file, optionally across several workers, with progress reports, a stop flag and unpacking into a
 * folder. Sample builds a package of seven files and WrittenPackageBytes writes it. BreakBlobOf or
 * truncation damages the bytes, and PackageInFile places them 777 bytes into a file ahead of a
 * trailer and runs the check with the given options. The tests require three things. Damage must
 * be named by its field. The first damaged blob in package order must be the one reported,
 * whatever the number of workers. A failed or stopped check must leave no unpacked file behind.
 */
#include "container/PackageCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "container/Package.h"
#include "support/ByteBuilder.h"
#include "support/InstallerPackageWriting.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::ScratchDir;
using test::WriteAll;

// Random bytes do not shrink: their blobs are long, so a worker is still busy
// on one while another reaches a later one.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // The same seed always gives the same bytes, so a blob can be found again later by recomputing
    // its stream from Sample's contents.
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TInstallerPackage Sample() {
    TInstallerPackage p;
    p.Title = "Vostrel";
    p.MasterRoot = "Tarvelo\\Vostrel";
    p.Licence = "Licencja";
    p.ShortcutName = "Vostrel";
    for (int i = 0; i < 6; ++i) {
        TPackageFile file;
        file.Name = "plik" + std::to_string(i) + ".dat";
        // Even i (0, 2, 4) get 200000 random bytes; odd i get 100000 + i letters, so no two files
        // share contents and each file's stream can be found on its own.
        file.Contents = i % 2 == 0 ? RandomBytes(200000, i) : std::string(100000 + i, 'a');
        p.Files.push_back(file);
    }
    p.Files.push_back(TPackageFile{});  // an empty file: no stream
    p.Files.back().Name = "pusty.txt";
    p.RegistryText = "HKEY_CURRENT_USER\\Software\\Tarvelo=x\r\n";
    p.Commands = "CREATE | <root>x.txt";
    p.UninstallCommands = "DEL | <root>x.txt";
    return p;
}

std::string WrittenPackageBytes(const TInstallerPackage& package) {
    TMemoryStream out;
    PackageWriter writer(out);
    WriteInstallerPackage(writer, package);
    return out.Bytes();
}

// Flips the last byte of a blob's stream (its Adler-32) found by its content.
void BreakBlobOf(std::string& bytes, const std::string& content) {
    // The blob is located by searching the package for the stream test::ZlibStream makes of
    // content; the first match is taken, and ASSERT_NE ends the helper when there is none.
    const std::string blob = test::ZlibStream(content);
    const size_t at = bytes.find(blob);
    ASSERT_NE(at, std::string::npos);
    // XOR with any nonzero mask changes the byte, so the stored checksum can no longer match.
    bytes[at + blob.size() - 1] ^= 0x5A;
}

// The package placed behind some program bytes in a file, as in an installer.
struct PackageInFile {
    ScratchDir dir;
    std::string path = dir.File("inst.exe");
    // A nonzero start makes the check honour the package's offset, and length leaves out the
    // "trailer" written after it.
    int64_t start = 777;
    int64_t length = 0;
    explicit PackageInFile(const std::string& package) {
        WriteAll(path, std::string(static_cast<size_t>(start), 'P') + package + "trailer");
        length = static_cast<int64_t>(package.size());
    }
    // unpackFolder: where the check unpacks the files (empty: nowhere).
    void Check(unsigned threads, const std::string& unpackFolder = std::string()) const {
        TPackageCheckOptions options;
        options.Threads = threads;
        options.UnpackFolder = unpackFolder;
        CheckInstallerPackage(path, start, length, options);
    }
};

// Returns the message of any Exception the check throws, or "<no failure>"; exceptions of other
// types escape and fail the test.
std::string FailureOf(const PackageInFile& file, unsigned threads) {
    try {
        file.Check(threads);
    } catch (const Exception& error) {
        return error.what();
    }
    return "<no failure>";
}

TEST(PackageCheck, ASoundPackagePassesWithAnyNumberOfWorkers) {
    const TInstallerPackage package = Sample();
    PackageInFile file(WrittenPackageBytes(package));
    // 16 is more workers than the 12 blobs the package holds.
    for (unsigned threads : {1u, 2u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        EXPECT_NO_THROW(file.Check(threads));
    }
}

TEST(PackageCheck, ListsEveryBlobInPackageOrder) {
    const std::string bytes = WrittenPackageBytes(Sample());
    TMemoryStream in(bytes);
    PackageReader reader(in, in.Size());
    const std::vector<TBlobSpan> spans = ListInstallerBlobs(reader);
    // 2 head blobs (banner, then licence) plus 7 file contents plus 3 tail blobs (registry text,
    // commands, uninstall commands) give 12.
    ASSERT_EQ(spans.size(), 2u + 7u + 3u);
    EXPECT_EQ(spans[0].Field, field::Banner);
    // Sample sets no banner, so its span has no stream.
    EXPECT_EQ(spans[0].Count, 0);
    // Index 2 is the first file, whose field is numbered 1.
    EXPECT_EQ(spans[2].Field, field::FileContents(1));
    // Index 8 is 2 + 6, the seventh file.
    EXPECT_EQ(spans[8].Count, 0);  // the empty file
    EXPECT_EQ(spans.back().Field, field::UninstallCommands);
    EXPECT_EQ(reader.Remaining(), 0);
    // Each span is one whole zlib stream.
    for (const TBlobSpan& span : spans) {
        // A zero Count has no stream to inflate.
        if (span.Count == 0) continue;
        TMemoryStream in(bytes);
        in.Seek(span.Start);
        TMemoryStream inflated;
        EXPECT_NO_THROW(InflateBlob(in, span.Count, inflated, span.Field)) << span.Field;
    }
}

TEST(PackageCheck, DamageAnywhereIsFoundAndNamed) {
    const TInstallerPackage sample = Sample();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string field;
    };
    // Files[5] is the sixth file and the last one with contents, hence FileContents(6). Halving
    // the package lands somewhere among the file blobs, so that case only requires a failure.
    // Cutting 5 bytes lands inside the uninstall commands stream.
    const Case cases[] = {
        {"the last file's Adler-32", [&](std::string& b) { BreakBlobOf(b, sample.Files[5].Contents); },
         field::FileContents(6)},
        {"the first file's Adler-32", [&](std::string& b) { BreakBlobOf(b, sample.Files[0].Contents); },
         field::FileContents(1)},
        {"the uninstall commands", [&](std::string& b) { BreakBlobOf(b, sample.UninstallCommands); },
         field::UninstallCommands},
        {"cut short inside the last blob", [](std::string& b) { b.resize(b.size() - 5); }, field::UninstallCommands},
        {"cut short inside a file", [](std::string& b) { b.resize(b.size() / 2); }, ""},
        {"the licence", [&](std::string& b) { BreakBlobOf(b, sample.Licence); }, field::Licence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = WrittenPackageBytes(sample);
        c.damage(bytes);
        PackageInFile file(bytes);
        for (unsigned threads : {1u, 4u}) {
            const std::string failure = FailureOf(file, threads);
            EXPECT_NE(failure, "<no failure>") << threads;
            // An empty field means no particular field is required in the message.
            if (!c.field.empty()) {
                EXPECT_NE(failure.find(PackageFieldMessage(c.field)), std::string::npos) << failure;
            }
        }
    }
}

TEST(PackageCheck, OfTwoDamagedBlobsTheFirstInThePackageIsReported) {
    const TInstallerPackage sample = Sample();
    std::string bytes = WrittenPackageBytes(sample);
    // Files[1] and Files[4] are file 2 and file 5. With 4 workers, file 5 may fail first in time,
    // yet file 2 must be reported, and five rounds give timing differences a chance to show.
    BreakBlobOf(bytes, sample.Files[1].Contents);
    BreakBlobOf(bytes, sample.Files[4].Contents);
    PackageInFile file(bytes);
    for (int round = 0; round < 5; ++round) {
        EXPECT_NE(FailureOf(file, 4).find(PackageFieldMessage(field::FileContents(2))), std::string::npos);
    }
}

// What a check that unpacks leaves in its folder: each file's bytes, or
// "<none>" for a file that is not there.
std::vector<std::string> UnpackedFiles(const std::string& folder, size_t fileCount) {
    std::vector<std::string> found;
    for (size_t index = 1; index <= fileCount; ++index) {
        // Files are numbered from 1 here, matching the field numbering.
        const std::string path = UnpackedFilePath(folder, static_cast<int32_t>(index));
        found.push_back(FileExists(path) ? test::ReadAll(path) : "<none>");
    }
    return found;
}

// A package of a small file and a large one whose blob is written as the
// builders write a file (in segments that inflate side by side).
std::string PackageWithLargeFile(const std::string& large) {
    TInstallerPackage package = Sample();
    package.Files.resize(1);
    // The placeholder is written as an ordinary blob. WriteBlob reproduces those bytes so they can
    // be found, and replace puts WriteFileBlob's segmented output in their place.
    const std::string placeholder = "<duży plik>";
    package.Files.push_back(TPackageFile{});
    package.Files.back().Name = "duzy.bin";
    package.Files.back().Contents = placeholder;
    std::string bytes = WrittenPackageBytes(package);
    TMemoryStream small;
    WriteBlob(small, placeholder);
    ScratchDir dir;
    WriteAll(dir.File("duzy.bin"), large);
    TMemoryStream segmented;
    WriteFileBlob(segmented, dir.File("duzy.bin"), {}, 2);
    const size_t at = bytes.find(small.Bytes());
    EXPECT_NE(at, std::string::npos);
    return bytes.replace(at, small.Bytes().size(), segmented.Bytes());
}

TEST(PackageCheck, ReportsProgressUpToTheTotalAndStopsWhenAsked) {
    // 24 << 20 is 24 MiB of random bytes, so this blob makes up most of the total and a quarter of
    // the progress falls inside it.
    const std::string large = RandomBytes(size_t(24) << 20, 11);
    const PackageInFile sample(WrittenPackageBytes(Sample()));
    const PackageInFile withLarge(PackageWithLargeFile(large));
    for (const PackageInFile* file : {&sample, &withLarge}) {
        std::atomic<int64_t> last{0}, total{0};
        TPackageCheckOptions options;
        options.Threads = 2;
        // Reports may come from several workers, so last keeps the largest done seen and total
        // keeps the latest total.
        options.Progress = [&](int64_t done, int64_t all) {
            last = std::max(last.load(), done);
            total = all;
        };
        CheckInstallerPackage(file->path, file->start, file->length, options);
        EXPECT_GT(total.load(), 0);
        // A check that runs to the end reports progress equal to the total.
        EXPECT_EQ(last.load(), total.load());

        // A stop already set before the check starts makes it throw EAbort.
        std::atomic<bool> stop{true};
        options.Stop = &stop;
        EXPECT_THROW(CheckInstallerPackage(file->path, file->start, file->length, options), EAbort);
    }

    // A stop asked for inside a large blob ends the check there, the
    // unpacked part of the file taken back.
    for (unsigned threads : {1u, 4u}) {
        for (bool unpack : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (unpack ? " threads, unpacking" : " threads"));
            ScratchDir folder;
            std::atomic<bool> stop{false};
            std::atomic<int64_t> last{0}, total{0};
            TPackageCheckOptions options;
            options.Threads = threads;
            options.Stop = &stop;
            if (unpack) options.UnpackFolder = folder.Path();
            // Asked a quarter of the way in, well inside the large blob.
            options.Progress = [&](int64_t done, int64_t all) {
                last = std::max(last.load(), done);
                total = all;
                // Stop is asked for at the first report that reaches a quarter of the total.
                if (done >= all / 4) stop = true;
            };
            EXPECT_THROW(CheckInstallerPackage(withLarge.path, withLarge.start, withLarge.length, options), EAbort);
            EXPECT_TRUE(stop.load());
            // Read a little further at most: the rest of the blob is left alone.
            EXPECT_LT(last.load(), total.load() / 2);
            // Neither file is left, including the small first file that was unpacked before the
            // stop.
            EXPECT_EQ(UnpackedFiles(folder.Path(), 2), std::vector<std::string>(2, "<none>"));
        }
    }
}

TEST(PackageCheck, UnpacksEveryFileAsItChecksIt) {
    const TInstallerPackage package = Sample();
    PackageInFile file(WrittenPackageBytes(package));
    std::vector<std::string> expected;
    for (const TPackageFile& packaged : package.Files) expected.push_back(packaged.Contents);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        ScratchDir unpack;
        file.Check(threads, unpack.Path());
        // The empty file is made too.
        EXPECT_EQ(UnpackedFiles(unpack.Path(), package.Files.size()), expected);
    }
}

TEST(PackageCheck, OnlyFilesWithBlobsOfTheGivenSizeAreUnpacked) {
    const TInstallerPackage package = Sample();
    PackageInFile file(WrittenPackageBytes(package));
    ScratchDir unpack;
    TPackageCheckOptions options;
    options.UnpackFolder = unpack.Path();
    // With a 64 KiB threshold, only the three 200000-byte random files have blobs large enough;
    // the others are checked but not unpacked.
    options.UnpackFromBytes = 64 * 1024;
    CheckInstallerPackage(file.path, file.start, file.length, options);
    // The random files' blobs are as large as they are; the repeated letters
    // deflate to a few hundred bytes, and the empty file has no stream.
    std::vector<std::string> expected;
    for (const TPackageFile& packaged : package.Files)
        expected.push_back(packaged.Contents.size() == 200000 ? packaged.Contents : "<none>");
    EXPECT_EQ(UnpackedFiles(unpack.Path(), package.Files.size()), expected);
}

TEST(PackageCheck, AFailedOrStoppedCheckTakesBackWhatItUnpacked) {
    const TInstallerPackage sample = Sample();
    const std::vector<std::string> nothing(sample.Files.size(), "<none>");
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        // Files before the damage were unpacked whole.
        {"the last file's Adler-32", [&](std::string& b) { BreakBlobOf(b, sample.Files[5].Contents); }},
        {"the uninstall commands, after every file", [&](std::string& b) { BreakBlobOf(b, sample.UninstallCommands); }},
        {"the first file's Adler-32", [&](std::string& b) { BreakBlobOf(b, sample.Files[0].Contents); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = WrittenPackageBytes(sample);
        c.damage(bytes);
        PackageInFile file(bytes);
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(threads);
            ScratchDir unpack;
            // Each damage shows as a decompression error, even when every file before it was
            // unpacked whole.
            EXPECT_THROW(file.Check(threads, unpack.Path()), EDecompressionError);
            EXPECT_EQ(UnpackedFiles(unpack.Path(), sample.Files.size()), nothing);
        }
    }

    PackageInFile sound(WrittenPackageBytes(sample));
    ScratchDir unpack;
    std::atomic<bool> stop{false};
    TPackageCheckOptions options;
    options.Threads = 1;
    options.UnpackFolder = unpack.Path();
    options.Stop = &stop;
    // Stopped once the licence and three files have been read (the banner is
    // empty: nothing to read, nothing to report).
    int blobsDone = 0;
    options.Progress = [&](int64_t, int64_t) {
        // Reports are counted, not bytes: the fourth report sets stop.
        if (++blobsDone == 4) stop = true;
    };
    EXPECT_THROW(CheckInstallerPackage(sound.path, sound.start, sound.length, options), EAbort);
    // The stop raises EAbort and, as with damage, the files already unpacked are removed.
    EXPECT_EQ(UnpackedFiles(unpack.Path(), sample.Files.size()), nothing);
}

TEST(PackageCheck, AnUninstallerPackageIsNotAnInstaller) {
    TMemoryStream out;
    PackageWriter writer(out);
    // An uninstaller package has kind 0, so the check refuses it and names the kind field.
    WriteUninstallerPackage(writer, TUninstallerPackage{"Vostrel", "[foldery programu]"});
    PackageInFile file(out.Bytes());
    EXPECT_NE(FailureOf(file, 1).find(PackageFieldMessage(field::Kind)), std::string::npos);
}

}  // namespace
}  // namespace devudo
