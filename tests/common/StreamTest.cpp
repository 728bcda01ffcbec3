/*
 * Checks the memory and file streams: byte order of 32-bit integers, overwriting in place, how
 * each access mode treats a missing or existing file, size and truncation, and the free functions
 * that test and measure paths. Errors are checked for their type and the file name they carry.
 */
#include "common/Stream.h"

#include <gtest/gtest.h>

#include "common/Blob.h"
#include "common/Errors.h"
#include "support/ByteBuilder.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::ScratchDir;

TEST(MemoryStream, Int32IsLittleEndianAndSigned) {
    TMemoryStream s;
    // -2 goes out as FE FF FF FF in two's complement, and 0x01020304 as 04 03 02 01, lowest byte
    // first.
    s.WriteInt32(-2);
    s.WriteInt32(0x01020304);
    EXPECT_EQ(s.Bytes(), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 8));
    s.Seek(0);
    EXPECT_EQ(s.ReadInt32(), -2);
    EXPECT_EQ(s.ReadInt32(), 0x01020304);
    // Both values read leave no bytes, so a third four-byte read throws instead of returning a
    // short value.
    EXPECT_THROW(s.ReadInt32(), EReadError);
}

TEST(MemoryStream, WriteInTheMiddleOverwrites) {
    TMemoryStream s(std::string("abcdef"));
    s.Seek(2);
    // Writing from offset 2 replaces "cdef" in place. The next write runs past the old end and
    // lengthens the stream to 7 bytes.
    s.WriteString("XYZW");
    s.WriteString("!");
    EXPECT_EQ(s.Bytes(), "abXYZW!");
}

TEST(FileStream, ReadOpeningNeverCreates) {
    ScratchDir dir;
    EXPECT_THROW(FileStream(dir.File("missing.bin"), FileStream::Access::Read), EInOutError);
    EXPECT_THROW(FileStream(dir.File("missing.bin"), FileStream::Access::ReadWrite), EInOutError);
    // Neither failed open may leave an empty file behind.
    EXPECT_FALSE(FileExists(dir.File("missing.bin")));
    try {
        FileStream(dir.File("missing.bin"), FileStream::Access::Read);
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName(), dir.File("missing.bin"));
        EXPECT_NE(e.ErrorCode(), 0);
    }
}

TEST(FileStream, CreateWriteSeekTruncate) {
    ScratchDir dir;
    std::string path = dir.File("f.bin");
    {
        FileStream f(path, FileStream::Access::Create);
        f.WriteString("0123456789");
        EXPECT_EQ(f.Size(), 10);
        // After the cut to 4 bytes the next write lands at offset 4, as the final "0123xy" shows.
        f.Truncate(4);
        EXPECT_EQ(f.Size(), 4);
        f.WriteString("xy");
        f.Close();
    }
    EXPECT_EQ(test::ReadAll(path), "0123xy");
    FileStream r(path, FileStream::Access::Read);
    r.Seek(4);
    char buf[8];
    // Read returns the 2 bytes that are left without complaint, while ReadExact throws as soon as
    // fewer bytes remain than were asked for.
    EXPECT_EQ(r.Read(buf, 8), 2u);
    EXPECT_THROW(r.ReadExact(buf, 1), EReadError);
}

// A scratch file is made new: whatever already stands at its path (another's
// file, an older run's) is neither cut nor written through, and a blob
// inflated there fails without deleting it.
TEST(FileStream, CreateNewLeavesAnExistingFileAlone) {
    ScratchDir dir;
    const std::string fresh = dir.File("new.bin");
    {
        FileStream f(fresh, FileStream::Access::CreateNew);
        f.WriteString("nowy");
        f.Seek(0);
        char buf[4];
        f.ReadExact(buf, sizeof buf);
        EXPECT_EQ(std::string(buf, sizeof buf), "nowy");
        f.Close();
    }
    EXPECT_EQ(test::ReadAll(fresh), "nowy");

    const std::string taken = dir.File("taken.bin");
    test::WriteAll(taken, "cudzy plik");
    // Opening an existing path with CreateNew must throw and name that path.
    try {
        FileStream f(taken, FileStream::Access::CreateNew);
        ADD_FAILURE() << "an existing file was opened as a new one";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName(), taken);
        EXPECT_NE(std::string(e.what()).find("Nie można utworzyć pliku"), std::string::npos) << e.what();
    }
    const std::string blob = test::ZlibStream("rozpakowane");
    TMemoryStream in(blob);
    // The inflation opens its target with CreateNew too, so it fails the same way and the file
    // keeps its old text.
    EXPECT_THROW(InflateBlobToFile(in, static_cast<int32_t>(blob.size()), taken, "plik 1: zawartość", 1, nullptr,
                                   FileStream::Access::CreateNew),
                 EInOutError);
    EXPECT_EQ(test::ReadAll(taken), "cudzy plik");
}

TEST(FileStream, SizeAtAPathWithoutOpeningIt) {
    ScratchDir dir;
    test::WriteAll(dir.File("a.bin"), std::string(70000, 'x'));
    test::WriteAll(dir.File("empty"), "");
    EXPECT_EQ(FileSizeAt(dir.File("a.bin")), 70000);
    // An empty file measures 0 rather than failing. Only a missing file throws.
    EXPECT_EQ(FileSizeAt(dir.File("empty")), 0);
    try {
        FileSizeAt(dir.File("missing"));
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.FileName(), dir.File("missing"));
    }
}

TEST(FileStream, FolderAndFileTests) {
    ScratchDir dir;
    test::WriteAll(dir.File("a.txt"), "x");
    EXPECT_TRUE(FileExists(dir.File("a.txt")));
    EXPECT_FALSE(FolderExists(dir.File("a.txt")));
    EXPECT_TRUE(FolderExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace devudo
