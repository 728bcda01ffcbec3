// Closing the installer's wizard while it still checks its package in the
// background: the real program, carrying a large file, is started and closed
// as a user closes it; its process must be gone at once, not when the check
// of the large file's blob would have ended.
#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include <random>
#include <string>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Stream.h"
#include "container/Package.h"
#include "container/Payload.h"
#include "container/PayloadAppender.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Generous: the check stops at its next read, well under a second.
constexpr DWORD kEndsWithinMs = 2000;
// A file of this many segments takes the check several seconds here, more
// than the bound above even when closed a second after the start.
constexpr int kLargeFileSegments = 1400;

// Letters of a small alphabet at random: they deflate to about a third, and
// inflate slowly (short matches everywhere).
std::string SegmentOfLetters() {
    std::mt19937 random(7);
    std::string bytes(kBlobSegmentSize, '\0');
    for (char& c : bytes) c = "acgt"[random() % 4];
    return bytes;
}

// The segment deflated alone as the builders deflate one: ended by a full
// flush, or by the final block.
std::string DeflatedSegment(const std::string& segment, bool last) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(segment.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(segment.data()));
    z.avail_in = static_cast<uInt>(segment.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Writes the blob (count and stream) of a file made of the segment `count`
// times, as the builders write it: every segment deflates alone to the same
// bytes, so they are deflated once and written again and again: deflating
// the whole file would take longer than the check it is made for.
void WriteRepeatedSegmentBlob(Stream& out, const std::string& segment, int count) {
    const std::string middle = DeflatedSegment(segment, false);
    const std::string last = DeflatedSegment(segment, true);
    const uLong segmentAdler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(segment.data()),
                                       static_cast<uInt>(segment.size()));
    uLong adler = adler32(0L, Z_NULL, 0);
    for (int i = 0; i < count; ++i) adler = adler32_combine(adler, segmentAdler, static_cast<z_off_t>(segment.size()));
    out.WriteInt32(static_cast<int32_t>(2 + middle.size() * (count - 1) + last.size() + 4));
    out.WriteString("\x78\x01");
    for (int i = 1; i < count; ++i) out.WriteString(middle);
    out.WriteString(last);
    const unsigned char trailer[4] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                      static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
    out.Write(trailer, sizeof trailer);
}

// The builder's own blob of a small such file is the same, byte for byte.
TEST(WizardClose, TheRepeatedSegmentBlobIsTheBuildersOwn) {
    ScratchDir base;
    const std::string segment = SegmentOfLetters();
    WriteAll(base.File("plik"), segment + segment + segment);
    TMemoryStream built, repeated;
    WriteFileBlob(built, base.File("plik"), {}, 2);
    WriteRepeatedSegmentBlob(repeated, segment, 3);
    EXPECT_TRUE(built.Bytes() == repeated.Bytes());
}

// An installer of one large file, written straight into a copy of the program.
std::string WriteLargeInstaller(const ScratchDir& base) {
    TInstallerPackage package;
    package.Title = UniqueWord("Zamykanie");
    const std::string placeholder = "<duży plik>";
    package.Files = {PackageFile("duzy.txt", 0, placeholder)};
    const std::string bytes = InstallerPackageBytes(package);
    TMemoryStream small;
    WriteBlob(small, placeholder);
    const size_t at = bytes.find(small.Bytes());
    if (at == std::string::npos) return std::string();
    const std::string installer = base.File("inst duzy.exe");
    MakeProgramCopy(installer, "");
    TPayload payload(installer);
    TPayloadAppender appender(payload);
    appender.Out().WriteString(bytes.substr(0, at));
    WriteRepeatedSegmentBlob(appender.Out(), SegmentOfLetters(), kLargeFileSegments);
    appender.Out().WriteString(bytes.substr(at + small.Bytes().size()));
    appender.Commit();
    return installer;
}

TEST(WizardClose, ClosingTheWizardDuringTheCheckOfALargeBlobEndsTheProcessAtOnce) {
    ScratchDir base;
    const std::string installer = WriteLargeInstaller(base);
    ASSERT_FALSE(installer.empty());
    struct Case {
        const char* what;
        bool waitingForTheCheck;  // "Instaluj" pressed: the button shows the check's progress
    };
    const Case cases[] = {
        {"closed on the configuration page", false},
        {"closed while Instaluj waits for the check", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedCopy wizard(installer);
        ASSERT_NE(wizard.Window(), nullptr);
        if (c.waitingForTheCheck) {
            wizard.SetText(IDC_EFOLDER, base.Path() + "cel");
            wizard.Click(IDC_BOK2);
            // The check is still running, and has a way to go.
            std::string shown;
            ASSERT_TRUE(WaitUntil([&] {
                shown = wizard.Text(IDC_BOK2);
                return shown.rfind("Pakiet: ", 0) == 0;
            }, 10000)) << shown;
            EXPECT_LT(std::stoi(shown.substr(8)), 50) << shown;
        }
        const DWORD closed = GetTickCount();
        PostMessageA(wizard.Window(), WM_CLOSE, 0, 0);
        const bool endedInTime = wizard.WaitForExit(kEndsWithinMs);
        if (!endedInTime) wizard.WaitForExit(60000);
        EXPECT_TRUE(endedInTime) << "ended after " << GetTickCount() - closed << " ms";
        // Nothing was installed.
        EXPECT_EQ(GetFileAttributesA(base.File("cel").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

}  // namespace
}  // namespace devudo::test
