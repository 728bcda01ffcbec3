/*
 * Builds an installer whose one large file is a seeded segment of letters repeated many times,
 * without deflating the whole file. The segment is deflated once as a middle piece ended by a full
 * flush and once as a final piece, and those bytes are written again and again inside one zlib
 * stream whose Adler-32 is combined arithmetically. WriteInstallerWithLargeFile serializes the
 * package with marker contents for the large file, finds that marker's blob in the bytes and
 * splices the repeated blob in its place.
 */
#include "support/LargeInstaller.h"

#include <zlib.h>

#include <random>

#include "common/Blob.h"
#include "container/Payload.h"
#include "container/PayloadAppender.h"
#include "support/InstallTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {

namespace {

// The segment deflated alone as the builders deflate one: ended by a full
// flush, or by the final block.
std::string DeflatedSegment(const std::string& segment, bool last) {
    z_stream z{};
    // Level 1 with -15 window bits gives raw deflate with no zlib header or trailer, so pieces can
    // be concatenated and the header and trailer added once around them.
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin leaves room for the flush bytes, so a single deflate call
    // consumes the whole segment.
    std::string out(deflateBound(&z, static_cast<uLong>(segment.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(segment.data()));
    z.avail_in = static_cast<uInt>(segment.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary and resets the dictionary, so every middle piece
    // decodes alone and is byte-identical; Z_FINISH marks the final block.
    deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string SegmentOfLetters() {
    // The fixed seed makes every run produce the same segment and so the same deflated pieces.
    std::mt19937 random(7);
    std::string bytes(kBlobSegmentSize, '\0');
    for (char& c : bytes) c = "acgt"[random() % 4];
    return bytes;
}

void WriteRepeatedSegmentBlob(Stream& out, const std::string& segment, int count) {
    const std::string middle = DeflatedSegment(segment, false);
    const std::string last = DeflatedSegment(segment, true);
    const uLong segmentAdler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(segment.data()),
                                       static_cast<uInt>(segment.size()));
    uLong adler = adler32(0L, Z_NULL, 0);
    // Combining the segment's checksum count times gives the checksum of count copies without
    // reading them.
    for (int i = 0; i < count; ++i) adler = adler32_combine(adler, segmentAdler, static_cast<z_off_t>(segment.size()));
    // Blob length is 2 header bytes, count−1 middle pieces, the last piece and a 4-byte trailer;
    // with count 1 no middle piece is written.
    out.WriteInt32(static_cast<int32_t>(2 + middle.size() * (count - 1) + last.size() + 4));
    out.WriteString("\x78\x01");
    for (int i = 1; i < count; ++i) out.WriteString(middle);
    out.WriteString(last);
    // zlib stores the Adler-32 big-endian, most significant byte first.
    const unsigned char trailer[4] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                      static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
    out.Write(trailer, sizeof trailer);
}

bool WriteInstallerWithLargeFile(const std::string& path, TInstallerPackage package, size_t largeFile,
                                 int segments) {
    // A stand-in the package holds once: its blob is cut out and the large one put in.
    const std::string placeholder = "<duży plik>";
    if (largeFile >= package.Files.size()) return false;
    package.Files[largeFile].Contents = placeholder;
    const std::string bytes = InstallerPackageBytes(package);
    TMemoryStream small;
    WriteBlob(small, placeholder);
    const size_t at = bytes.find(small.Bytes());
    // The marker's blob must occur exactly once, or the splice point would be ambiguous; the
    // program copy is not made in that case.
    if (at == std::string::npos || bytes.find(small.Bytes(), at + 1) != std::string::npos) return false;
    MakeProgramCopy(path, "");
    TPayload payload(path);
    TPayloadAppender appender(payload);
    // Package bytes before the marker's blob, then the repeated blob, then everything after the
    // marker's blob.
    appender.Out().WriteString(bytes.substr(0, at));
    WriteRepeatedSegmentBlob(appender.Out(), SegmentOfLetters(), segments);
    appender.Out().WriteString(bytes.substr(at + small.Bytes().size()));
    appender.Commit();
    return true;
}

}  // namespace devudo::test
