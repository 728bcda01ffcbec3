// The installer's wizard keeps answering while its run works: through a file
// of some hundred megabytes, whose unpacking moves the bar and stops at once
// when cancelled, and through the pause after an install command. Another
// process asks the real program's window, as Windows asks a window whether
// it still responds.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/LargeInstaller.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

// Its own namespace: the test programs compile a few files to a unit.
namespace devudo::test::responsive_wizard {
namespace {

// A file of this many segments takes Wine several seconds to unpack here;
// its check before the run about as long.
constexpr int kLargeFileSegments = 900;
// Windows holds a window that does not answer within a few seconds hung;
// asked with this bound, the wizard must answer every time.
constexpr DWORD kAnswerWithinMs = 2000;
constexpr int kTries = 3;
constexpr DWORD kBetweenTriesMs = 200;

// Sends the message, as a program asks a window that may be hung: true when
// the window answered within the bound.
bool Answers(HWND window, UINT message, DWORD_PTR& result, DWORD withinMs = kAnswerWithinMs) {
    return SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, withinMs, &result) != 0;
}

std::string LastLine(const std::string& text) {
    const size_t at = text.rfind("\r\n");
    return at == std::string::npos ? text : text.substr(at + 2);
}

// The product's registration, should a run get that far.
struct RegistrationCleanup {
    std::string title;
    ~RegistrationCleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title); }
};

TEST(ResponsiveWizard, AnswersDuringALargeFileWhoseCancelEndsTheRunAtOnce) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = UniqueWord("Odpowiada");
    package.Files = {PackageFile("a.txt", 0, "A"), PackageFile("duzy.txt", 0, std::string()),
                     PackageFile("c.txt", 0, "C")};
    const RegistrationCleanup cleanup{package.Title};
    const std::string installer = base.File("inst odpowiada.exe");
    ASSERT_TRUE(WriteInstallerWithLargeFile(installer, package, 1, kLargeFileSegments));
    StartedCopy wizard(installer);
    ASSERT_NE(wizard.Window(), nullptr);
    const std::string folder = base.Path() + "cel\\";
    wizard.SetText(IDC_EFOLDER, base.Path() + "cel");
    wizard.Click(IDC_BOK2);
    // The file is made as its unpacking begins, after the package's check.
    ASSERT_TRUE(WaitUntil([&] { return IsFile(folder + "duzy.txt"); }, 60000));

    HWND bar = wizard.Control(IDC_PROGRESSINST);
    std::vector<int> positions;
    for (int i = 0; i < kTries; ++i) {
        Sleep(kBetweenTriesMs);
        DWORD_PTR ignored = 0, position = 0;
        ASSERT_TRUE(Answers(wizard.Window(), WM_NULL, ignored)) << "try " << i;
        ASSERT_TRUE(Answers(bar, PBM_GETPOS, position)) << "try " << i;
        positions.push_back(static_cast<int>(position));
    }
    SaveScreenshot(wizard.Window(), "wizard-large-file-unpacking");
    for (int i = 1; i < kTries; ++i) EXPECT_GT(positions[i], positions[i - 1]) << "try " << i;
    // The file has a way to go: it holds nearly the whole package.
    EXPECT_LT(positions.back(), static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)) * 95 / 100);

    wizard.Click(IDC_BZAK);
    EXPECT_EQ(AnswerMessageForm(wizard, kYes), "Anulować instalację ?");
    ASSERT_TRUE(wizard.WaitForText(IDC_BZAK, "Zakończ"));
    // Stopped inside the file: its line has no result, and it has gone.
    // Then the rollback takes what the run made.
    const std::string log = wizard.Text(IDC_MEMOINST);
    EXPECT_NE(log.find("Kopiowanie pliku duzy.txt .... \r\n"), std::string::npos) << log;
    EXPECT_EQ(LastLine(log), "____________________________________nic nie zostało zainstalowane.");
    SaveScreenshot(wizard.Window(), "wizard-large-file-cancelled");
    EXPECT_FALSE(IsFile(folder + "duzy.txt"));
    EXPECT_FALSE(IsFile(folder + "a.txt"));
    EXPECT_FALSE(IsFile(folder + "c.txt"));
    EXPECT_FALSE(IsFile(folder + "deinst.exe"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package.Title));
    wizard.Click(IDC_BZAK);
    ASSERT_TRUE(wizard.WaitForExit());
    EXPECT_EQ(wizard.ExitCode(), 1602u);
}

TEST(ResponsiveWizard, AnswersDuringThePauseAfterAnInstallCommand) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = UniqueWord("Pauza");
    package.Files = {PackageFile("a.txt", 0, "A")};
    package.Commands = "CREATE | <root>made.txt";
    const RegistrationCleanup cleanup{package.Title};
    StartedCopy wizard(base.File("inst pauza.exe"), InstallerPackageBytes(package));
    ASSERT_NE(wizard.Window(), nullptr);
    wizard.SetText(IDC_EFOLDER, base.Path() + "cel");
    wizard.Click(IDC_BOK2);
    // The command's own file shows that its second of pause has begun: the
    // window answers well within what is left of it.
    ASSERT_TRUE(WaitUntil([&] { return IsFile(base.Path() + "cel\\made.txt"); }, 20000));
    DWORD_PTR ignored = 0;
    EXPECT_TRUE(Answers(wizard.Window(), WM_NULL, ignored, 500));
    EXPECT_EQ(LastLine(wizard.Text(IDC_MEMOINST)), "Uruchamiam CREATE | " + base.Path() + "cel\\made.txt .... OK");
    ASSERT_TRUE(wizard.WaitForText(IDC_BZAK, "Zakończ"));
    EXPECT_TRUE(IsFile(base.Path() + "cel\\deinst.exe"));
}

}  // namespace
}  // namespace devudo::test::responsive_wizard
