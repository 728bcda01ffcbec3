/*
 * Tests the 41-byte trailer that marks a package appended to a program file, and TPayload, which
 * reads that trailer when it is constructed and can then append, replace or cut away the package.
 * This includes signed PE programs, where the package sits in front of a certificate table at the
 * end of the file. TPayloadAppender is the streaming path: creating it cuts the file back to its
 * bare size, PackageWriter writes through Out(), and only Commit adds the trailer; without Commit
 * the file is cut back again. Most tests run tables of cases over real files in a ScratchDir and
 * check that each read-only step leaves the bytes unchanged.
 */
#include "container/Payload.h"

#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "support/PeBytes.h"
#include "support/TestFiles.h"
#include "common/Errors.h"
#include "container/AppendedPackage.h"
#include "container/PackageWriter.h"
#include "container/PayloadAppender.h"

namespace devudo {
namespace {

using test::Int32Bytes;
using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// The marker must match byte for byte, which is why the detection test rejects a lower-case copy
// of it.
const std::string kMarker = "A0513C9B3C444BF5A30F3618F37EFB04";
const std::string kBare = "MZ bare program bytes";

// A trailer written out by hand.
std::string TrailerBytes(int32_t start, int32_t length, const std::string& marker = kMarker, char markerLength = 32) {
    // Layout: one length byte, the 32-character marker, then start and length as four-byte
    // integers, 1 + 32 + 4 + 4 = 41 bytes; the default length byte 32 matches kMarker.
    return std::string(1, markerLength) + marker + Int32Bytes(start) + Int32Bytes(length);
}

// The package sits directly behind the bare program, so the recorded start is the bare size, 21
// for kBare.
std::string WithPackage(const std::string& bare, const std::string& package) {
    return bare + package + TrailerBytes(static_cast<int32_t>(bare.size()), static_cast<int32_t>(package.size()));
}

TEST(PayloadTrailer, SerialisesFieldByFieldLittleEndian) {
    TPayloadTrailer t;
    // Init sets the marker that ToBytes writes in front of the two integers; the length -2 shows
    // the field is written as a signed value.
    t.Init();
    t.PackageStart = 0x01020304;
    t.PackageLength = -2;
    auto bytes = t.ToBytes();
    std::string expected = TrailerBytes(0x01020304, -2);
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    TPayloadTrailer back = TPayloadTrailer::FromBytes(bytes);
    EXPECT_TRUE(back.HasMarker());
    EXPECT_EQ(back.PackageStart, 0x01020304);
    EXPECT_EQ(back.PackageLength, -2);

    // Clear drops the marker as well as the fields, so all 41 bytes come out zero.
    t.Clear();
    EXPECT_FALSE(t.HasMarker());
    auto cleared = t.ToBytes();
    EXPECT_EQ(std::string(cleared.begin(), cleared.end()), std::string(41, '\0'));
}

TEST(Payload, DetectsAPackageOnlyBehindAnExactTrailer) {
    std::string lowerMarker = kMarker;
    for (char& c : lowerMarker) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A file of 41 bytes or fewer reports start and length 0 even with a well-formed trailer. A
    // longer file whose last 41 bytes carry the exact marker reports the recorded fields, but
    // HasPayload needs a positive length as well. Every case without a package keeps the same
    // bytes after RemovePayload.
    struct Case {
        const char* name;
        std::string file;
        bool has;
        int32_t start;
        int32_t length;
        std::string afterRemove;
    } cases[] = {
        {"empty file", "", false, 0, 0, ""},
        {"41 bytes, a valid trailer alone", TrailerBytes(0, 1), false, 0, 0, TrailerBytes(0, 1)},
        {"42 bytes, one-byte package", "P" + TrailerBytes(0, 1), true, 0, 1, ""},
        {"bare file and package", WithPackage(kBare, "PACKAGE"), true, 21, 7, kBare},
        {"marker in lower case", "P" + TrailerBytes(0, 1, lowerMarker), false, 0, 0, "P" + TrailerBytes(0, 1, lowerMarker)},
        {"marker length byte 31", "P" + TrailerBytes(0, 1, kMarker, 31), false, 0, 0,
         "P" + TrailerBytes(0, 1, kMarker, 31)},
        {"trailer not at the very end", "P" + TrailerBytes(0, 1) + "x", false, 0, 0, "P" + TrailerBytes(0, 1) + "x"},
        {"length 0", kBare + TrailerBytes(21, 0), false, 21, 0, kBare + TrailerBytes(21, 0)},
        {"negative length", kBare + TrailerBytes(21, -7), false, 21, -7, kBare + TrailerBytes(21, -7)},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir.File("exe"), c.file);
        TPayload p(dir.File("exe"));
        EXPECT_EQ(p.HasPayload(), c.has);
        EXPECT_EQ(p.PackageStart(), c.start);
        EXPECT_EQ(p.PackageLength(), c.length);
        // Constructing TPayload only reads; the file must still match before removal.
        EXPECT_EQ(ReadAll(dir.File("exe")), c.file);
        p.RemovePayload();  // leaves a file without package untouched
        EXPECT_EQ(ReadAll(dir.File("exe")), c.afterRemove);
        EXPECT_FALSE(p.HasPayload());
    }
}

TEST(Payload, MissingFileIsAnInOutError) {
    ScratchDir dir;
    // The constructor throws instead of creating the file.
    EXPECT_THROW(TPayload(dir.File("missing.exe")), EInOutError);
    EXPECT_FALSE(FileExists(dir.File("missing.exe")));
}

TEST(Payload, SetPayloadAppendsReplacesAndRemoves) {
    ScratchDir dir;
    std::string exe = dir.File("inst.exe");
    WriteAll(exe, kBare);
    TPayload p(exe);
    ASSERT_FALSE(p.HasPayload());

    // The package goes right after the bare bytes: start 21, length 13.
    p.SetPayloadFromString("first package");
    EXPECT_EQ(ReadAll(exe), WithPackage(kBare, "first package"));
    EXPECT_TRUE(p.HasPayload());
    EXPECT_EQ(p.PackageStart(), static_cast<int32_t>(kBare.size()));
    EXPECT_EQ(p.PackageLength(), 13);

    // Replacing: exactly one trailer, same start; a fresh object sees the same.
    TMemoryStream second(std::string("2nd"));
    // The stream's position is set to 1, yet all three bytes of "2nd" become the package, so
    // SetPayloadFromStream takes the stream from its start.
    second.Seek(1);
    p.SetPayloadFromStream(second);
    EXPECT_EQ(ReadAll(exe), WithPackage(kBare, "2nd"));
    EXPECT_EQ(p.PackageStart(), static_cast<int32_t>(kBare.size()));
    TPayload reread(exe);
    EXPECT_EQ(reread.PackageStart(), p.PackageStart());
    EXPECT_EQ(reread.PackageLength(), 3);

    // A length of 0 acts as removal: none of "ignored" is written and the file returns to the bare
    // bytes.
    p.SetPayload("ignored", 0);
    EXPECT_EQ(ReadAll(exe), kBare);
    EXPECT_FALSE(p.HasPayload());
    EXPECT_FALSE(TPayload(exe).HasPayload());

    p.SetPayloadFromString("again");
    p.RemovePayload();
    EXPECT_EQ(ReadAll(exe), kBare);
    EXPECT_FALSE(p.HasPayload());
    EXPECT_TRUE(p.Trailer().HasMarker());  // initialised, not cleared
}

TEST(Payload, RemovePayloadCutsByRecordedLengthNotByStart) {
    ScratchDir dir;
    std::string exe = dir.File("a.exe");
    // The start field says 1, but the cut follows file size and length.
    WriteAll(exe, kBare + "PK" + TrailerBytes(1, 2));
    TPayload p(exe);
    p.RemovePayload();
    EXPECT_EQ(ReadAll(exe), kBare);
}

TEST(Payload, RecordedLengthBeyondTheFileIsAnErrorAndChangesNothing) {
    ScratchDir dir;
    std::string exe = dir.File("a.exe");
    // A 44-byte file whose trailer claims 1000 bytes: HasPayload still reports a package, but a
    // cut at 44 - 41 - 1000 is impossible, so both edits throw before writing and the recorded
    // length stays.
    std::string file = "abc" + TrailerBytes(0, 1000);
    WriteAll(exe, file);
    TPayload p(exe);
    ASSERT_TRUE(p.HasPayload());
    EXPECT_THROW(p.RemovePayload(), EInOutError);
    EXPECT_THROW(p.SetPayloadFromString("new"), EInOutError);
    EXPECT_EQ(ReadAll(exe), file);
    EXPECT_EQ(p.PackageLength(), 1000);
}

TEST(Payload, FileVanishedAfterCreate) {
    ScratchDir dir;
    std::string exe = dir.File("a.exe");
    WriteAll(exe, WithPackage(kBare, "pkg"));
    TPayload p(exe);
    // The file is deleted after construction; the later write must fail rather than recreate it.
    std::remove(exe.c_str());
    EXPECT_THROW(p.SetPayloadFromString("x"), EInOutError);
    EXPECT_FALSE(FileExists(exe)) << "the target must never be created";
}

// Signed files: the package found before the certificate table, and a package
// replaced only in a program that is no longer signed.
TEST(Payload, SignedFilesKeepTheirPackageAndLoseTheSignatureWhenItChanges) {
    const test::PeLayout pe32;
    test::PeLayout pe32Plus;
    pe32Plus.Magic = test::kPe32Plus;
    const std::string bare = test::PeImageBytes(pe32);  // 1024 bytes, 8-aligned
    const std::string bare64 = test::PeImageBytes(pe32Plus);
    const std::string signedProgram = test::SignedCopy(bare, pe32);
    test::PeLayout linked;
    linked.CheckSum = 0x1234;  // an unsigned program keeps what the linker wrote
    const std::string linkedBare = test::PeImageBytes(linked);
    // Packages of 7, 13 and 8 bytes put the trailer's end at 1072, 1078 and 1073, so 0, 2 and 7
    // zero bytes pad the certificate table to the next multiple of 8. afterRemove is the bare
    // program with its signature cleared, because removing or replacing a package also drops the
    // table.
    struct Case {
        const char* name;
        std::string file;
        std::string package;  // "" when the file carries none
        std::string afterRemove;
    } cases[] = {
        {"signed installer, no alignment", test::SignedCopy(WithPackage(bare, "7 bytes"), pe32), "7 bytes",
         test::UnsignedProgram(bare, pe32)},
        {"signed installer, 2 zeros align the table", test::SignedCopy(WithPackage(bare, "thirteen byte"), pe32),
         "thirteen byte", test::UnsignedProgram(bare, pe32)},
        {"signed installer, 7 zeros align the table", test::SignedCopy(WithPackage(bare, "8 bytes!"), pe32),
         "8 bytes!", test::UnsignedProgram(bare, pe32)},
        {"signed PE32+ installer", test::SignedCopy(WithPackage(bare64, "PACKAGE"), pe32Plus), "PACKAGE",
         test::UnsignedProgram(bare64, pe32Plus)},
        {"signed program", signedProgram, "", test::UnsignedProgram(bare, pe32)},
        // Built before signing was understood: the package behind the table.
        {"package behind a signed program", WithPackage(signedProgram, "PACKAGE"), "PACKAGE",
         test::UnsignedProgram(bare, pe32)},
        {"unsigned installer", WithPackage(linkedBare, "PACKAGE"), "PACKAGE", linkedBare},
        {"unsigned program", linkedBare, "", linkedBare},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exe = dir.File("signed.exe");
        WriteAll(exe, c.file);
        TPayload p(exe);
        // The package lies at the recorded start whether it sits before the table or behind it.
        ASSERT_EQ(p.HasPayload(), !c.package.empty());
        if (p.HasPayload()) {
            EXPECT_EQ(c.file.substr(static_cast<size_t>(p.PackageStart()), static_cast<size_t>(p.PackageLength())),
                      c.package);
            // The appended package's reader covers exactly the package bytes; it is closed before
            // the file is changed below.
            TAppendedPackage appended(p);
            PackageReader reader = appended.Reader();
            EXPECT_EQ(reader.Remaining(), static_cast<int64_t>(c.package.size()));
            appended.Close();
        }
        EXPECT_EQ(ReadAll(exe), c.file) << "reading changes nothing";

        p.RemovePayload();
        EXPECT_EQ(ReadAll(exe), c.afterRemove);
        EXPECT_FALSE(TPayload(exe).HasPayload());

        // The original file is written again so that replacement also starts from the signed form;
        // the 11-byte package then lands right after the unsigned bare program.
        WriteAll(exe, c.file);
        TPayload replaced(exe);
        replaced.SetPayloadFromString("new package");
        EXPECT_EQ(ReadAll(exe), WithPackage(c.afterRemove, "new package"));
        TPayload reread(exe);
        EXPECT_EQ(reread.PackageStart(), static_cast<int32_t>(c.afterRemove.size()));
        EXPECT_EQ(reread.PackageLength(), 11);
    }
}

TEST(Payload, SignedFileWithALengthBeyondItIsAnErrorAndChangesNothing) {
    const test::PeLayout pe32;
    ScratchDir dir;
    const std::string exe = dir.File("a.exe");
    // The trailer before the table claims more bytes than lie in front of it.
    const std::string bare = test::PeImageBytes(pe32);
    const std::string file =
        test::SignedCopy(bare + "PKG" + TrailerBytes(0, 5000), pe32);
    WriteAll(exe, file);
    TPayload p(exe);
    ASSERT_TRUE(p.HasPayload());
    EXPECT_THROW(p.RemovePayload(), EInOutError);
    EXPECT_THROW(p.SetPayloadFromString("new"), EInOutError);
    EXPECT_EQ(ReadAll(exe), file);
}

TEST(PayloadAppender, CommitWritesPackageAndTrailer) {
    ScratchDir dir;
    std::string exe = dir.File("inst.exe");
    WriteAll(exe, WithPackage(kBare, "old package to be replaced"));
    WriteAll(dir.File("src"), "file contents");
    TPayload p(exe);
    std::string blobBytes;
    {
        // Creating the appender already cuts away the old package and trailer, so BareSize and the
        // file show only kBare while the writer runs.
        TPayloadAppender appender(p);
        EXPECT_EQ(appender.BareSize(), static_cast<int64_t>(kBare.size()));
        EXPECT_EQ(ReadAll(exe), kBare);
        // The writer puts down a four-byte 7, the blob as a four-byte count followed by compressed
        // bytes, and the text as a four-byte length followed by "end".
        PackageWriter writer(appender.Out());
        writer.WriteInt32(7);
        writer.WriteFileBlob(dir.File("src"));
        writer.WriteText("end");
        appender.Commit();
    }
    std::string package = ReadAll(exe).substr(kBare.size());
    package.resize(package.size() - 41);
    // Once the 41-byte trailer is dropped, the package is 4 + 4 + count + 4 + 3 bytes, which
    // yields count, the compressed size.
    int32_t count = static_cast<int32_t>(package.size()) - 4 - 4 - 7;
    EXPECT_EQ(ReadAll(exe), WithPackage(kBare, Int32Bytes(7) + Int32Bytes(count) + package.substr(8, count) +
                                                   Int32Bytes(3) + "end"));
    // The blob bytes inflate with zlib to the 13 source bytes.
    EXPECT_EQ(test::ZlibInflate(package.substr(8, count), 13), "file contents");
    // Commit updates p itself, not only the file.
    EXPECT_EQ(p.PackageStart(), static_cast<int32_t>(kBare.size()));
    EXPECT_EQ(p.PackageLength(), static_cast<int32_t>(package.size()));
    TPayload reread(exe);
    EXPECT_EQ(reread.PackageLength(), p.PackageLength());
}

TEST(PayloadAppender, WithoutCommitTheFileIsCutBackToItsBareSize) {
    ScratchDir dir;
    std::string exe = dir.File("inst.exe");
    WriteAll(exe, WithPackage(kBare, "old"));
    // The large first blob writes plenty of package bytes before the missing file fails.
    WriteAll(dir.File("src"), std::string(200000, 'z'));
    TPayload p(exe);
    try {
        TPayloadAppender appender(p);
        PackageWriter writer(appender.Out());
        writer.WriteInt32(1);
        writer.WriteFileBlob(dir.File("src"));
        writer.WriteFileBlob(dir.File("missing"));  // fails half-way through the package
        appender.Commit();
        // Reaching this line means Commit succeeded despite the missing source.
        FAIL() << "no error";
    } catch (const EInOutError&) {
    }
    // Leaving the appender's scope without Commit truncates the file to its bare size, and p no
    // longer reports a package.
    EXPECT_EQ(ReadAll(exe), kBare);
    EXPECT_FALSE(p.HasPayload());

    {
        TPayloadAppender appender(p);
        appender.Commit();  // nothing written: no package, no trailer
    }
    EXPECT_EQ(ReadAll(exe), kBare);
    EXPECT_FALSE(TPayload(exe).HasPayload());
}

TEST(PayloadAppender, PackageReaching2GiBIsRefusedAndCutBack) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a sparse file";
#else
    ScratchDir dir;
    std::string exe = dir.File("big.exe");
    // With 59 package bytes and the trailer the file is 2 GiB - 1 bytes long.
    const int64_t bare = (int64_t(1) << 31) - 101;
    {
        FileStream f(exe, FileStream::Access::Create);
        // Truncate grows the empty file to the bare size without writing data, which needs
        // sparse-file support.
        f.Truncate(bare);
        f.Close();
    }
    TPayload p(exe);
    {
        TPayloadAppender appender(p);
        appender.Out().WriteString(std::string(60, 'p'));
        // 60 bytes plus the 41-byte trailer give 2^31 bytes, one more than a signed 32-bit value
        // holds, so Commit refuses and the appender cuts the file back.
        EXPECT_THROW(appender.Commit(), ESizeLimitError);
    }
    FileStream f(exe, FileStream::Access::Read);
    EXPECT_EQ(f.Size(), bare);
    f.Close();
    // SetPayloadFromString enforces the same limit, and 59 + 41 bytes still fit.
    EXPECT_THROW(p.SetPayloadFromString(std::string(60, 'p')), ESizeLimitError);
    p.SetPayloadFromString(std::string(59, 'p'));  // the largest package that fits
    EXPECT_EQ(p.PackageLength(), 59);
#endif
}

}  // namespace
}  // namespace devudo
