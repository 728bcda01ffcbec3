// Closing the installer's wizard while it still checks its package in the
// background: the real program, carrying a large file, is started and closed
// as a user closes it; its process must be gone at once, not when the check
// of the large file's blob would have ended.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Stream.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/LargeInstaller.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Generous: the check stops at its next read, well under a second.
constexpr DWORD kEndsWithinMs = 2000;
// A file of this many segments takes the check several seconds here, more
// than the bound above even when closed a second after the start.
constexpr int kLargeFileSegments = 1400;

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
    package.Files = {PackageFile("duzy.txt", 0, std::string())};
    const std::string installer = base.File("inst duzy.exe");
    return WriteInstallerWithLargeFile(installer, package, 0, kLargeFileSegments) ? installer : std::string();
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
