// A banner whose headers promise more pixels than the file carries never
// reaches a drawing call: the installer opens without a banner and works.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/ControlIds.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {


TEST(Banner, AnOverpromisingBannerShowsAsNoneAndTheWizardWorks) {
    const std::string word = UniqueWord("DevudoBaner");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Baner " + word;
    package.MasterRoot = word;
    std::string banner = SolidBitmap(40, 10, RGB(200, 0, 0));
    banner[22] = static_cast<char>(0x40);  // height 10 -> 64 rows, the file holds 10
    package.Banner = banner;
    package.Files.resize(1);
    package.Files[0].Name = "app.txt";
    package.Files[0].Contents = "app";
    RegistrationRemoval registration(package.Title);

    StartedCopy wizard(base.Path() + "inst.exe", InstallerPackageBytes(package));
    ASSERT_NE(wizard.Window(), nullptr);
    EXPECT_EQ(wizard.WaitForDialog("#32770", 1500), nullptr) << "an error box came up";
    EXPECT_EQ(wizard.WaitForDialog("TMessageForm", 500), nullptr) << "a message came up";
    SaveScreenshot(wizard.Window(), "installer-without-its-broken-banner");
    ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    wizard.SetText(IDC_EFOLDER, base.Path() + "cel");
    wizard.Click(IDC_BOK2);
    EXPECT_TRUE(wizard.WaitForText(IDC_BZAK, "Zakończ")) << wizard.Text(IDC_MEMOINST);
    EXPECT_TRUE(IsFile(base.Path() + "cel\\" + word + "\\app.txt"));
    wizard.Click(IDC_BZAK);
    EXPECT_TRUE(wizard.WaitForExit());
}

}  // namespace
}  // namespace devudo::test
