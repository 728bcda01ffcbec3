/*
 * Tests TPeImage::Read, which parses the DOS and PE headers of a stream to find the checksum field
 * and the security data-directory entry, and to tell whether a certificate table ends the file. It
 * also tests FindPayloadTrailer, which looks for the payload trailer in front of such a table, or
 * else at the end of the file; these cases also check that reading leaves the stream's bytes
 * unchanged. PeCheckSum is checked against hand-summed words and a reference sum across its
 * reading chunks, and ClearSignature against the expected unsigned program.
 */
#include "container/PeImage.h"

#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "support/PeBytes.h"
#include "container/Payload.h"

namespace devudo {
namespace {

using test::Int32Bytes;
using test::PeImageBytes;
using test::PeLayout;
using test::PutLittleEndian;
using test::ReferenceCheckSum;
using test::SignedCopy;

// The same marker as in the payload tests; the length byte 0x20 in Trailer counts its 32
// characters.
const std::string kTrailerMarker = "A0513C9B3C444BF5A30F3618F37EFB04";

std::string Trailer(size_t start, size_t length) {
    return std::string(1, '\x20') + kTrailerMarker + Int32Bytes(static_cast<int32_t>(start)) +
           Int32Bytes(static_cast<int32_t>(length));
}

// The bare program with a package of packageSize bytes and its trailer.
std::string Installer(const std::string& bare, size_t packageSize) {
    // The trailer ends at bare.size() + packageSize + 41, which is 1078 for the 1024-byte image
    // and 13 package bytes.
    return bare + std::string(packageSize, 'P') + Trailer(bare.size(), packageSize);
}

PeLayout Pe32Plus() {
    PeLayout layout;
    layout.Magic = test::kPe32Plus;
    return layout;
}

// Only the security entry's start and size change; every other layout field keeps the value passed
// in.
PeLayout WithEntry(uint32_t start, uint32_t size, PeLayout layout = {}) {
    layout.TableStart = start;
    layout.TableSize = size;
    return layout;
}

std::string WithNewHeader(std::string image, uint32_t newHeader) {
    // e_lfanew at 0x3C is the four-byte offset of the PE header, so the cases below can point it
    // past the file.
    PutLittleEndian(image, 0x3C, newHeader, 4);
    return image;
}

TEST(PeImage, HeadersAndTheTrailerBeforeTheCertificateTable) {
    const PeLayout pe32;
    const std::string bare = PeImageBytes(pe32);  // 1024 bytes
    const std::string bare64 = PeImageBytes(Pe32Plus());
    const std::string signedProgram = SignedCopy(bare, pe32);
    // The security entry behind the optional header's fixed fields.
    const int64_t e32 = 0x80 + 24 + 96 + 4 * 8;
    const int64_t e64 = 0x80 + 24 + 112 + 4 * 8;

    PeLayout short96;
    short96.OptionalHeaderSize = 96;  // no room for any data directory
    PeLayout short64;
    short64.OptionalHeaderSize = 64;  // ends right before the checksum
    PeLayout fourDirectories;
    fourDirectories.OptionalHeaderSize = 224;  // room for all 16, but only 4 counted
    fourDirectories.DirectoryCount = 4;
    fourDirectories.TableStart = 1024;
    fourDirectories.TableSize = 8;
    PeLayout romImage;
    romImage.Magic = 0x107;

    // placeEnd is the trailer's end when one is found, else the start of a certificate table that
    // ends the file, else the file size. With 8 zeros, 1072 + 8 = 1080 puts the trailer too far
    // from the table, and so does a non-zero byte, so neither case finds one. A start of
    // 0xFFFFFFF0 plus 0x410 wraps to 1024 in 32 bits, yet it must not count as a table, and
    // neither must a range over the headers or a range past the end.
    struct Case {
        const char* name;
        std::string file;
        bool isPe;
        int64_t entryOffset;  // -1: none
        bool namesSignature;
        bool hasTable;
        bool tableEndsFile;
        int64_t trailerEnd;  // -1: no trailer found
        int64_t placeEnd;    // where the trailer would end
    } cases[] = {
        {"unsigned program", bare, true, e32, false, false, false, -1, 1024},
        {"unsigned installer", Installer(bare, 13), true, e32, false, false, false, 1078, 1078},
        {"signed program", signedProgram, true, e32, true, true, true, -1, 1024},
        // 1024 + 7 + 41 = 1072: the table follows without padding.
        {"signed installer, no alignment", SignedCopy(Installer(bare, 7), pe32), true, e32, true, true, true, 1072,
         1072},
        {"signed installer, 2 zeros align the table", SignedCopy(Installer(bare, 13), pe32), true, e32, true, true,
         true, 1078, 1078},
        {"signed installer, 7 zeros align the table", SignedCopy(Installer(bare, 8), pe32), true, e32, true, true, true,
         1073, 1073},
        {"signed PE32+ installer", SignedCopy(Installer(bare64, 13), Pe32Plus()), true, e64, true, true, true, 1078,
         1078},
        {"a non-zero byte between trailer and table", SignedCopy(Installer(bare, 13) + "\x01", pe32), true, e32, true,
         true, true, -1, 1080},
        {"8 zeros between trailer and table", SignedCopy(Installer(bare, 7) + std::string(8, '\0'), pe32), true, e32,
         true, true, true, -1, 1080},
        {"table not at the end: a package behind it", Installer(signedProgram, 13), true, e32, true, true, false,
         static_cast<int64_t>(signedProgram.size()) + 54, static_cast<int64_t>(signedProgram.size()) + 54},
        // The bare part of a signed installer, copied on its own.
        {"entry beyond the file", Installer(PeImageBytes(WithEntry(4000, 1432)), 13), true, e32, true, false, false,
         1078, 1078},
        {"table running past the end", PeImageBytes(WithEntry(1000, 25)), true, e32, true, false, false, -1, 1024},
        {"start and size overflow 32 bits", PeImageBytes(WithEntry(0xFFFFFFF0u, 0x410)), true, e32, true, false,
         false, -1, 1024},
        {"size 0xFFFFFFFF", PeImageBytes(WithEntry(0x200, 0xFFFFFFFFu)), true, e32, true, false, false, -1, 1024},
        {"table over the headers to the end", PeImageBytes(WithEntry(0x10, 1024 - 0x10)), true, e32, true, false,
         false, -1, 1024},
        {"empty table at the end", PeImageBytes(WithEntry(1024, 0)), true, e32, true, false, false, -1, 1024},
        {"four data directories", PeImageBytes(fourDirectories), true, -1, false, false, false, -1, 1024},
        {"optional header without directories", PeImageBytes(short96), true, -1, false, false, false, -1, 1024},
        {"optional header without checksum", PeImageBytes(short64), false, -1, false, false, false, -1, 1024},
        {"ROM image", PeImageBytes(romImage), false, -1, false, false, false, -1, 1024},
        {"headers cut inside the directories", bare.substr(0, 0x80 + 24 + 100), true, -1, false, false, false, -1,
         0x80 + 24 + 100},
        {"headers cut inside the file header", bare.substr(0, 0x80 + 10), false, -1, false, false, false, -1,
         0x80 + 10},
        {"e_lfanew beyond the file", WithNewHeader(signedProgram, 0x10000), false, -1, false, false, false, -1,
         static_cast<int64_t>(signedProgram.size())},
        {"e_lfanew 0xFFFFFFFF", WithNewHeader(signedProgram, 0xFFFFFFFFu), false, -1, false, false, false, -1,
         static_cast<int64_t>(signedProgram.size())},
        {"no MZ", "XY" + signedProgram.substr(2), false, -1, false, false, false, -1,
         static_cast<int64_t>(signedProgram.size())},
        {"shorter than a DOS header", "MZ", false, -1, false, false, false, -1, 2},
        {"empty", "", false, -1, false, false, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream file(c.file);
        const TPeImage image = TPeImage::Read(file);
        EXPECT_EQ(image.IsPe(), c.isPe);
        EXPECT_EQ(image.SecurityEntryOffset(), c.entryOffset);
        EXPECT_EQ(image.NamesSignature(), c.namesSignature);
        EXPECT_EQ(image.HasCertificateTable(), c.hasTable);
        EXPECT_EQ(image.CertificateTableEndsFile(), c.tableEndsFile);
        if (c.isPe) {
            // The checksum sits 64 bytes into the optional header for both PE32 and PE32+.
            EXPECT_EQ(image.CheckSumOffset(), 0x80 + 24 + 64);
        }

        const TTrailerPlace place = FindPayloadTrailer(file);
        // Signed is set exactly in the cases where a certificate table ends the file.
        EXPECT_EQ(place.Signed, c.tableEndsFile);
        EXPECT_EQ(place.End, c.placeEnd);
        EXPECT_EQ(place.Trailer.HasMarker(), c.trailerEnd >= 0);
        if (c.trailerEnd >= 0) {
            EXPECT_EQ(place.End, c.trailerEnd);
            // A found trailer records a start and length that end right where the trailer begins.
            EXPECT_EQ(place.Trailer.PackageStart + place.Trailer.PackageLength + 41, c.trailerEnd);
        }
        EXPECT_EQ(file.Bytes(), c.file) << "reading changes nothing";
    }
}

TEST(PeCheckSum, SumsWordsWithCarriesFoldedPlusTheLength) {
    // Words are read as 16-bit little-endian values and carries folded back in, an odd last byte
    // counts as a low byte, the four checksum bytes count as zero and the length is added. At
    // offset 1, zeroing bytes 1 to 4 leaves the words 0x0001, 0x0000 and 0x0200. The sum 0xFFFE +
    // 0x0001 stays 0xFFFF rather than folding to zero.
    struct Case {
        const char* name;
        std::string bytes;
        int64_t checkSumOffset;
        uint32_t expected;
    } cases[] = {
        {"empty", "", 100, 0},
        // 0x0201 + 0xFFFF = 0x10200, folded 0x0201; + 0x0003 (odd last byte) + length 5.
        {"carry and odd last byte", std::string("\x01\x02\xFF\xFF\x03", 5), 100, 0x0201 + 0x0003 + 5},
        {"the checksum field counts as zero", std::string("\x01\x00\xAA\xBB\xCC\xDD\x02\x00", 8), 2, 0x0003 + 8},
        // A field at an odd offset spans three words; only its four bytes drop out.
        {"field at an odd offset", std::string("\x01\xAA\xBB\xCC\xDD\x02", 6), 1, 0x0001 + 0x0200 + 6},
        {"words summing to 0xFFFF stay", std::string("\xFE\xFF\x01\x00", 4), 100, 0xFFFF + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream file(c.bytes);
        EXPECT_EQ(PeCheckSum(file, c.checkSumOffset), c.expected);
    }
}

TEST(PeCheckSum, AgreesWithAPlainSumOverImagesOfManySizes) {
    // Sizes across the checksum's 64 KiB reading chunks, odd and even.
    for (size_t size : {size_t{1024}, size_t{1025}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200001}}) {
        SCOPED_TRACE(size);
        PeLayout layout;
        layout.Size = size;
        // A non-zero stored checksum makes a mismatch show whenever the field is not left out of
        // the sum.
        layout.CheckSum = 0xDEADBEEF;
        const std::string image = PeImageBytes(layout);
        TMemoryStream file(image);
        const size_t field = test::CheckSumOffsetOf(layout);
        EXPECT_EQ(PeCheckSum(file, static_cast<int64_t>(field)), ReferenceCheckSum(image, field));
    }
}

TEST(ClearSignature, LeavesAnUnsignedProgramWithItsOwnChecksum) {
    const PeLayout pe32;
    const std::string bare = PeImageBytes(pe32);
    const std::string signedInstaller = SignedCopy(Installer(bare, 13), pe32);
    PeLayout linked;
    linked.CheckSum = 0x1234;  // whatever the linker wrote stays in an unsigned program
    // A signed image cut to 1024 bytes no longer holds its table, and an entry can point outside
    // the file, yet both are cleared, so clearing follows the entry rather than the table. With no
    // entry naming a signature, ClearSignature returns false and the bytes stay, checksum 0x1234
    // included.
    struct Case {
        const char* name;
        std::string file;
        bool cleared;
        std::string expected;
    } cases[] = {
        // The bare part of a signed installer: the table lies beyond it.
        {"bare part of a signed installer", signedInstaller.substr(0, 1024), true,
         test::UnsignedProgram(bare, pe32)},
        {"PE32+", SignedCopy(PeImageBytes(Pe32Plus()), Pe32Plus()).substr(0, 1024), true,
         test::UnsignedProgram(PeImageBytes(Pe32Plus()), Pe32Plus())},
        {"an entry pointing anywhere", PeImageBytes(WithEntry(0xFFFFFFF0u, 0x410)), true,
         test::UnsignedProgram(bare, pe32)},
        {"unsigned program", PeImageBytes(linked), false, PeImageBytes(linked)},
        {"no PE image", "MZ not an image", false, "MZ not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream file(c.file);
        EXPECT_EQ(ClearSignature(file), c.cleared);
        EXPECT_EQ(file.Bytes(), c.expected);
        // Afterwards no entry names a signature, whether or not anything was cleared.
        EXPECT_FALSE(TPeImage::Read(file).NamesSignature());
    }
}

}  // namespace
}  // namespace devudo
