// An installer whose package is damaged anywhere writes nothing: no folder,
// file, registry value, link, command or uninstaller, whether it runs through
// its windows or silently.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "container/Package.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"
#include "support/ByteBuilder.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {


using Strings = std::vector<std::string>;

// Three files with different contents (4000, 4001 and 4002 bytes of 'a', 'b', 'c', then the word),
// plus a registry line and a command. A partial install would leave something Traces can find, and
// the last file's compressed bytes occur only once.
TInstallerPackage ThreeFiles(const std::string& word) {
    TInstallerPackage package;
    package.Title = "Uszkodzony " + word;
    package.MasterRoot = word + "\\Vostrel";
    package.ShortcutName = "Uszkodzony " + word;
    package.Files.resize(3);
    const char* names[] = {"app.exe", "czytaj.txt", "dane.dat"};
    for (int i = 0; i < 3; ++i) {
        package.Files[i].Name = names[i];
        package.Files[i].StartMenuFlag = 1;
        package.Files[i].Contents = std::string(4000 + i, static_cast<char>('a' + i)) + word;
    }
    package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word + "=Folder=<root>\r\n";
    package.Commands = "CREATE | <root>dziennik.txt\r\n";
    return package;
}

// The package's bytes with the last file's Adler-32 broken.
std::string WithLastFileBroken(const TInstallerPackage& package) {
    std::string bytes = InstallerPackageBytes(package);
    // This can match only if the package holds the same compressed bytes that ZlibStream produces
    // for the contents. When it finds nothing, the bytes are returned whole.
    const std::string blob = test::ZlibStream(package.Files.back().Contents);
    const size_t at = bytes.find(blob);
    // The last four bytes of a zlib stream are its Adler-32. Flipping the final byte breaks the
    // checksum and leaves the deflate data intact.
    if (at != std::string::npos) bytes[at + blob.size() - 1] ^= 0x5A;
    return bytes;
}

// Everything an installation of the package could have left outside the
// scratch folder, and the check that none of it is there.
struct Traces {
    std::string word, title, chosen;
    // These initializers use title and word, which are declared above them. Aggregate
    // initialization with {word, title, chosen} therefore fills those first and then derives the
    // link and the Start menu folder.
    std::string desktopLink = SpecialFolderPath(CSIDL_DESKTOP) + title + ".lnk";
    std::string startFolder = SpecialFolderPath(CSIDL_PROGRAMS) + word;

    void ExpectNone() const {
        EXPECT_FALSE(IsFolder(chosen)) << "the chosen folder was made";
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + word));
        // The uninstall entry is keyed by the package title.
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title));
        EXPECT_FALSE(IsFile(desktopLink));
        EXPECT_FALSE(IsFolder(startFolder));
    }
    // Cleanup runs even when a check fails, so leftovers cannot affect the next case or run.
    ~Traces() {
        RemoveTreeQuietly(chosen);
        DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title);
        DeleteFileA(desktopLink.c_str());
        RemoveTreeQuietly(startFolder);
    }
};

TEST(DamagedPackage, SilentInstallWritesNothingAndNamesTheField) {
    const std::string word = UniqueWord("DevudoZepsuty");
    ScratchDir base;
    const TInstallerPackage package = ThreeFiles(word);
    Traces traces{word, package.Title, base.Path() + "Cel"};
    const std::string installer = base.Path() + "inst.exe";
    MakeProgramCopy(installer, WithLastFileBroken(package));

    DWORD code = 0;
    // /S runs without windows and /D= gives the target folder.
    const std::string output = RunCaptured("\"" + installer + "\" /S /D=" + traces.chosen, code, 30000);
    // Exit code 1 marks a failed install.
    EXPECT_EQ(code, 1u) << output;
    // Field numbers count files from 1, so FileContents(3) names the third, damaged file. The name
    // cases below likewise give Files[1] as "plik 2".
    EXPECT_NE(output.find(PackageFieldMessage(field::FileContents(3))), std::string::npos) << output;
    traces.ExpectNone();
    // What the check unpacked before it met the damage went again.
    EXPECT_EQ(EntriesOf(base.Path()), Strings{"inst.exe"});
}

TEST(DamagedPackage, ANameWindowsWouldNotKeepAsItStandsStopsASilentInstallBeforeAnythingIsWritten) {
    // Packages from another writer: the builders would refuse these names.
    struct Case {
        const char* name;
        // Each case spoils one name after the package is built in memory, and the bytes are then
        // written undamaged.
        std::function<void(TInstallerPackage&)> spoil;
        std::string mentioned;
    };
    const Case cases[] = {
        {"device with an extension", [](TInstallerPackage& p) { p.Files[1].Name = "nul.txt"; }, "(plik 2): „nul.txt”"},
        {"device", [](TInstallerPackage& p) { p.Files[1].Name = "CON"; }, "(plik 2): „CON”"},
        {"trailing dot", [](TInstallerPackage& p) { p.Files[1].Name = "x.txt."; }, "(plik 2): „x.txt.”"},
        {"trailing blank", [](TInstallerPackage& p) { p.Files[1].Name = "x.txt "; }, "(plik 2): „x.txt ”"},
        {"device in the master root", [](TInstallerPackage& p) { p.MasterRoot += "\\aux"; }, "„master root”"},
        {"device as the shortcut", [](TInstallerPackage& p) { p.ShortcutName = "Com1.lnk"; }, "„nazwa skrótu”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string word = UniqueWord("DevudoNazwa");
        ScratchDir base;
        TInstallerPackage package = ThreeFiles(word);
        c.spoil(package);
        Traces traces{word, package.Title, base.Path() + "Cel"};
        const std::string installer = base.Path() + "inst.exe";
        // The checksums are intact here, so only the name stops the install.
        MakeProgramCopy(installer, InstallerPackageBytes(package));

        DWORD code = 0;
        const std::string output = RunCaptured("\"" + installer + "\" /S /D=" + traces.chosen, code, 30000);
        EXPECT_EQ(code, 1u) << output;
        EXPECT_NE(output.find(c.mentioned), std::string::npos) << output;
        traces.ExpectNone();
        EXPECT_EQ(EntriesOf(base.Path()), Strings{"inst.exe"});
    }
}

TEST(DamagedPackage, ASilentReinstallLeavesTheInstalledFilesAsTheyWere) {
    const std::string word = UniqueWord("DevudoZepsutyPonownie");
    ScratchDir base;
    const TInstallerPackage package = ThreeFiles(word);
    Traces traces{word, package.Title, base.Path() + "Cel"};
    const std::string sound = base.Path() + "inst.exe";
    MakeProgramCopy(sound, InstallerPackageBytes(package));
    DWORD code = 0;
    std::string output = RunCaptured("\"" + sound + "\" /S /D=" + traces.chosen, code, 30000);
    ASSERT_EQ(code, 0u) << output;
    // The folder is the target plus the master root "word\Vostrel".
    const std::string folder = traces.chosen + "\\" + word + "\\Vostrel\\";
    const Strings installed = EntriesOf(folder);

    // The same product again, its files changed and its last one damaged.
    TInstallerPackage changed = package;
    // Every file changes, so an overwrite of any one of them would show.
    for (TPackageFile& file : changed.Files) file.Contents += " nowy";
    const std::string damaged = base.Path() + "inst2.exe";
    MakeProgramCopy(damaged, WithLastFileBroken(changed));
    output = RunCaptured("\"" + damaged + "\" /S /D=" + traces.chosen, code, 30000);
    EXPECT_EQ(code, 1u) << output;
    EXPECT_NE(output.find(PackageFieldMessage(field::FileContents(3))), std::string::npos) << output;
    EXPECT_EQ(EntriesOf(folder), installed);
    // The contents are compared with the first package, not the changed one.
    for (const TPackageFile& file : package.Files) EXPECT_EQ(ReadTextFile(folder + file.Name), file.Contents);
}

TEST(DamagedPackage, WizardShowsTheFailureAndWritesNothing) {
    const std::string word = UniqueWord("DevudoZepsutyOkno");
    ScratchDir base;
    const TInstallerPackage package = ThreeFiles(word);
    Traces traces{word, package.Title, base.Path() + "Cel"};

    StartedCopy wizard(base.Path() + "inst.exe", WithLastFileBroken(package));
    ASSERT_NE(wizard.Window(), nullptr);
    ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    wizard.SetText(IDC_EFOLDER, traces.chosen);
    // The click starts the install from the configuration page with the chosen target.
    wizard.Click(IDC_BOK2);
    HWND box = wizard.WaitForDialog("TMessageForm");
    ASSERT_NE(box, nullptr) << "no message about the damaged package";
    const std::string text = MessageFormText(box);
    EXPECT_NE(text.find(PackageFieldMessage(field::FileContents(3))), std::string::npos) << text;
    // The failure box must be dismissed before the wizard's pages and log can be read.
    PressMessageFormButton(box, kOk);
    // Nothing started: the configuration page stays in front, the log is empty.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000));
    EXPECT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    // An empty log means no step of the install was recorded.
    EXPECT_EQ(wizard.Text(IDC_MEMOINST), "");
    traces.ExpectNone();
}

TEST(SilentOutcome, ProgramWithoutAPackageExitsTwoWithoutAWindow) {
    ScratchDir base;
    const std::string bare = base.Path() + "goly.exe";
    // The copy carries no package at all.
    MakeProgramCopy(bare, std::string());
    // Exit code 2 is expected with and without a target folder.
    for (const char* switches : {" /S", " /S /D=C:\\cel"}) {
        SCOPED_TRACE(switches);
        DWORD code = 0;
        // A window would keep the program running past the time allowed.
        const std::string output = RunCaptured("\"" + bare + "\"" + switches, code, 20000);
        EXPECT_EQ(code, 2u) << output;
        EXPECT_NE(output.find("Brak pakietu"), std::string::npos) << output;
    }
}

TEST(SilentOutcome, ExitCodeComesFromOutcomesNotFromWordsInTheLog) {
    const std::string word = UniqueWord("DevudoSlowo");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Slowo " + word;
    package.MasterRoot = word;
    package.Files.resize(1);
    package.Files[0].Name = "niepowodzenie.txt";
    package.Files[0].Contents = "niepowodzenie";
    package.Commands = "CREATE | <root>niepowodzenie.log\r\n";
    Traces traces{word, package.Title, base.Path() + "Cel"};
    const std::string installer = base.Path() + "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));

    DWORD code = 0;
    std::string output = RunCaptured("\"" + installer + "\" /S /D=" + traces.chosen, code, 30000);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_TRUE(IsFile(traces.chosen + "\\" + word + "\\niepowodzenie.txt")) << output;
    // The uninstaller is also run silently and must succeed. Traces then removes anything left
    // behind.
    output = RunCaptured("\"" + traces.chosen + "\\" + word + "\\deinst.exe\" /S", code, 30000);
    EXPECT_EQ(code, 0u) << output;
}

}  // namespace
}  // namespace devudo::test
