// Every Polish letter in every kind of name, through the real program, at the
// machine code page this Wine has (1250, and 1252 where the program is also
// registered with CODEPAGE 1252): a definition set written by the program,
// an installer built by its /build, installed through the wizard and removed
// through the uninstaller. What it writes is read back without its code: the
// names on disk as the Linux file system lists them, the registry and the
// links through the wide functions. The set, the package and the uninstall
// record are compared byte for byte with fixtures the program wrote at code
// page 1250 before it stopped calling the ANSI functions: the stored formats
// are Windows-1250 whatever the machine's code page.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/designer/DefinitionSet.h"
#include "common/Stream.h"
#include "container/Payload.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

// The sources are compiled to Windows-1250: these are one byte a letter.
const std::string kLower = "ąćęłńóśźż";
const std::string kUpper = "ĄĆĘŁŃÓŚŹŻ";
// Their UTF-8 forms, spelled out: what a Linux file system lists.
const std::string kLowerUtf8 = "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC";
const std::string kUpperUtf8 = "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB";

const std::string kTitle = "Zażółć " + kLower + " " + kUpper;
const std::string kChosen = "C:\\Devudo " + kLower + " " + kUpper;
const std::string kRootTop = "Gęśla " + kUpper;
const std::string kMasterRoot = kRootTop + "\\Jaźń " + kLower;
const std::string kFolder = kChosen + "\\" + kMasterRoot + "\\";
const std::string kShortcut = "Skrót " + kLower + " " + kUpper;
const std::string kProgramFile = "Źródło " + kUpper + ".exe";
const std::string kTextFile = "żółw " + kLower + ".txt";
const std::string kLicenceFile = "licencja " + kLower + ".txt";
const std::string kTrace = "ślad " + kUpper + ".txt";  // made by the install command
const std::string kKey = "Software\\Devudo Łąka " + kUpper;
const std::string kValueName = "Ścieżka " + kLower;
const std::string kValue = "Nazwa " + kLower + " " + kUpper;
// The folders as the Linux file system names them.
const std::string kChosenUtf8 = "Devudo " + kLowerUtf8 + " " + kUpperUtf8;
const std::string kRootTopUtf8 = "G\xC4\x99\xC5\x9Bla " + kUpperUtf8;
const std::string kRootLeafUtf8 = "Ja\xC5\xBA\xC5\x84 " + kLowerUtf8;
const std::string kProgramFileUtf8 = "\xC5\xB9r\xC3\xB3" "d\xC5\x82o " + kUpperUtf8 + ".exe";
const std::string kTextFileUtf8 = "\xC5\xBC\xC3\xB3\xC5\x82w " + kLowerUtf8 + ".txt";
const std::string kTraceUtf8 = "\xC5\x9Blad " + kUpperUtf8 + ".txt";

std::string Fixture(const std::string& name) { return HostPathToWindows(DEVUDO_CODEPAGE_FIXTURES) + "\\" + name; }

// DEVUDO_WRITE_CODEPAGE_FIXTURES=1 writes what the program wrote as the
// fixtures (once, from the program as it was at code page 1250) and fails.
bool WritingFixtures() { return std::getenv("DEVUDO_WRITE_CODEPAGE_FIXTURES") != nullptr; }

void ExpectSameAsFixture(const std::string& bytes, const std::string& name) {
    if (WritingFixtures()) {
        WriteTextFile(Fixture(name), bytes);
        ADD_FAILURE() << "fixture written: " << name;
        return;
    }
    const std::string expected = ReadTextFile(Fixture(name));
    ASSERT_NE(expected, "<missing>") << name;
    EXPECT_TRUE(bytes == expected) << name << ": " << bytes.size() << " bytes, the fixture " << expected.size();
}

// The folder's entries as the Linux file system lists them (UTF-8), by `ls`
// run on the host side of Wine.
Strings HostListing(const std::string& windowsFolder) {
    std::string hostC = HostName("C:\\");
    while (!hostC.empty() && hostC.back() == '/') hostC.pop_back();
    const std::string folder = windowsFolder.substr(0, 3) == "C:\\" ? windowsFolder.substr(3) : "";
    if (hostC.empty() || folder.empty()) return {"<no host name>"};
    std::string hostFolder = hostC + "/" + folder;
    for (char& c : hostFolder)
        if (c == '\\') c = '/';
    const std::string listing = "C:\\devudo-codepage-listing.txt";
    DeleteFileW(Widen(listing).c_str());
    // The command line reaches the host in UTF-8, like the names it lists.
    RunHostProgram("/bin/sh -c \"ls -1A '" + hostFolder + "' > '" + hostC + "/listing.part' 2>&1; mv '" + hostC +
                       "/listing.part' '" + hostC + "/devudo-codepage-listing.txt'\"",
                   [&] { return IsFile(listing); });
    const std::string text = ReadTextFile(listing);
    DeleteFileW(Widen(listing).c_str());
    Strings names;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(text.substr(start, end - start));
    std::sort(names.begin(), names.end());
    return names;
}

std::string Placeheld(std::string text, const std::string& folder, const std::string& placeholder) {
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), placeholder);
    return text;
}

// What one run leaves outside the scratch folder, removed before and after.
struct Leftovers {
    std::string desktopLink, startFolder;
    Leftovers() {
        desktopLink = SpecialFolderPath(CSIDL_DESKTOP) + kShortcut + ".lnk";
        startFolder = SpecialFolderPath(CSIDL_PROGRAMS) + kRootTop + "\\";
        Remove();
    }
    ~Leftovers() { Remove(); }
    void Remove() const {
        DeleteRegTree(HKEY_CURRENT_USER, kKey);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + kTitle);
        DeleteFileW(Widen(desktopLink).c_str());
        RemoveTreeQuietly(startFolder);
        RemoveTreeQuietly(kChosen);
    }
};

// Answers whichever box the program raises (its message form or the system's
// error box) and returns its text; "<none>" when none came.
std::string AnswerAnyBox(const StartedCopy& program) {
    std::string text = "<none>";
    WaitUntil(
        [&] {
            if (HWND form = program.WaitForDialog("TMessageForm", 50)) {
                text = MessageFormText(form);
                PressMessageFormButton(form, kOk);
                return true;
            }
            if (HWND box = program.WaitForDialog("#32770", 50)) {
                text = MessageBoxText(box);
                PressMessageBoxOk(box);
                return true;
            }
            return false;
        },
        15000);
    return text;
}

class PolishNames : public ::testing::Test {
protected:
    ScratchDir scratch;
    Leftovers leftovers;
    std::string setPath = scratch.Path() + "zestaw " + kLower + ".fs";
    std::string installerPath = scratch.Path() + "inst " + kUpper + ".exe";

    // The set, written by the program's own writer, and the installer its
    // /build makes from it.
    void BuildInstaller() {
        WriteTextFile(scratch.Path() + kProgramFile, "MZ " + kUpper);
        WriteTextFile(scratch.Path() + kTextFile, "Zażółć gęślą jaźń");
        WriteTextFile(scratch.Path() + kLicenceFile, "Licencja: " + kLower);
        TDefinition definition;
        definition.Title = kTitle;
        definition.LicencePath = kLicenceFile;
        definition.Files = {{kProgramFile, false}, {kTextFile, true}};
        definition.MasterRoot = kMasterRoot;
        definition.ShortcutName = kShortcut;
        definition.Commands = "CREATE | <root>" + kTrace + "\r\n";
        definition.UninstallCommands = "DEL | <root>" + kTrace + "\r\n";
        definition.RegistryRows = {{"HKEY_CURRENT_USER\\" + kKey + "=" + kValueName + "=" + kValue},
                                   {"HKEY_CURRENT_USER\\" + kKey + "=Plik=<root>" + kTextFile}};
        SaveDefinitionSet(setPath, definition);
        DWORD code = 0;
        const std::string output = RunCaptured("\"" + ProgramPath() + "\" /build \"" + setPath + "\" /out \"" +
                                                   installerPath + "\"",
                                               code);
        ASSERT_EQ(code, 0u) << output;
        ASSERT_TRUE(IsFile(installerPath)) << output;
    }
};

TEST_F(PolishNames, TheSetAndThePackageTheProgramWritesAreTheBytesItWroteAtCodePage1250) {
    ASSERT_NO_FATAL_FAILURE(BuildInstaller());
    for (const char* ext : kDefinitionMemberExts) {
        const std::string member = scratch.Path() + "zestaw " + kLower + ext;
        ASSERT_TRUE(IsFile(member)) << ext;
        ExpectSameAsFixture(ReadTextFile(member), std::string("zestaw") + ext);
    }
    TPayload payload(installerPath);
    ASSERT_TRUE(payload.HasPayload());
    const std::string file = ReadTextFile(installerPath);
    ExpectSameAsFixture(file.substr(static_cast<size_t>(payload.PackageStart()),
                                    static_cast<size_t>(payload.PackageLength())),
                        "package.bin");
}

TEST_F(PolishNames, InstallThroughTheWizardAndRemoveThroughTheUninstaller) {
    ASSERT_NO_FATAL_FAILURE(BuildInstaller());
    {
        StartedCopy installer(installerPath);
        ASSERT_NE(installer.Window(), nullptr);
        ASSERT_EQ(installer.FrontPage(), IDC_PANELLIC);
        EXPECT_EQ(installer.Text(IDC_LTYTUL), kTitle) << "the title on the banner";
        SaveScreenshot(installer.Window(), "polish-names-1-licence");
        installer.Click(IDC_CBLIC);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(installer.Control(IDC_BOK)) != FALSE; }, 10000));
        installer.Click(IDC_BOK);
        ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
        installer.SetText(IDC_EFOLDER, kChosen);
        EXPECT_EQ(installer.Text(IDC_EFOLDER), kChosen);
        EXPECT_EQ(installer.Text(IDC_LTYTUL), kTitle);
        SaveScreenshot(installer.Window(), "polish-names-2-configuration");
        installer.Click(IDC_BOK2);
        ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ")) << installer.Text(IDC_MEMOINST);
        const std::string log = installer.Text(IDC_MEMOINST);
        for (const std::string& name : {kProgramFile, kTextFile})
            EXPECT_NE(log.find("Kopiowanie pliku " + name + " .... OK"), std::string::npos) << log;
        SaveScreenshot(installer.Window(), "polish-names-3-finished");
        installer.Click(IDC_BZAK);
        EXPECT_TRUE(installer.WaitForExit());
    }

    // The names as the Linux file system lists them: UTF-8.
    const Strings top = HostListing(kChosen);
    EXPECT_EQ(top, Strings{kRootTopUtf8});
    EXPECT_EQ(HostListing(kChosen + "\\" + kRootTop), Strings{kRootLeafUtf8});
    Strings installed{"deinst.exe", kProgramFileUtf8, kTraceUtf8, kTextFileUtf8};
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(HostListing(kFolder), installed);
    EXPECT_EQ(ReadTextFile(kFolder + kTextFile), "Zażółć gęślą jaźń");

    // Registry values as the wide functions read them.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, kKey, kValueName), kValue);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, kKey, "Plik"), kFolder + kTextFile);
    const std::string registration = kUninstallListKey + kTitle;
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "DisplayName"), kTitle);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "UninstallString"), "\"" + kFolder + "deinst.exe\"");

    // The links: their names, and where they lead.
    EXPECT_TRUE(IsFile(leftovers.desktopLink)) << leftovers.desktopLink;
    const LinkTarget desktop = ReadLinkTarget(leftovers.desktopLink);
    EXPECT_TRUE(desktop.loaded);
    EXPECT_EQ(desktop.path, kFolder + kProgramFile);
    const std::string startMenu = SpecialFolderPath(CSIDL_PROGRAMS) + kMasterRoot + "\\";
    EXPECT_EQ(EntriesOf(startMenu, "*"), Strings{"żółw " + kLower + ".lnk"});
    EXPECT_EQ(ReadLinkTarget(startMenu + "żółw " + kLower + ".lnk").path, kFolder + kTextFile);

    // The uninstall record, its folders made place-independent.
    const TUninstallerPackage written = ReadUninstallerFile(kFolder + "deinst.exe");
    EXPECT_EQ(written.Title, kTitle);
    std::string record = Placeheld(written.Record, SpecialFolderPath(CSIDL_DESKTOP), "<desktop>\\");
    record = Placeheld(record, SpecialFolderPath(CSIDL_PROGRAMS), "<programs>\\");
    ExpectSameAsFixture(record, "record.txt");

    {
        StartedCopy remover(kFolder + "deinst.exe");
        ASSERT_NE(remover.Window(), nullptr);
        ASSERT_EQ(remover.FrontPage(), IDC_PANELDEINST);
        EXPECT_EQ(remover.Text(IDC_LTYTUL), kTitle);
        EXPECT_EQ(remover.Text(IDC_MEMOODINST), written.Record);
        SaveScreenshot(remover.Window(), "polish-names-4-uninstaller");
        remover.Click(IDC_BODINST);
        HWND question = remover.WaitForDialog("TMessageForm");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(MessageFormText(question), "Odinstalować program " + kTitle + " ?");
        PressMessageFormButton(question, kYes);
        ASSERT_TRUE(remover.WaitForText(IDC_BUTTON2, "Zamknij")) << remover.Text(IDC_MEMOODINST);
        EXPECT_EQ(remover.Text(IDC_MEMOODINST).find("niepowodzenie"), std::string::npos)
            << remover.Text(IDC_MEMOODINST);
        SaveScreenshot(remover.Window(), "polish-names-5-uninstalled");
        remover.Click(IDC_BUTTON2);
        EXPECT_TRUE(remover.WaitForExit());
    }

    // Gone: the folders below the chosen one, the links, the keys.
    EXPECT_EQ(HostListing(kChosen), Strings{});
    EXPECT_FALSE(IsFile(leftovers.desktopLink));
    EXPECT_FALSE(IsFolder(leftovers.startFolder));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, registration));
}

TEST_F(PolishNames, AFolderWithALetterWindows1250HasNoFormForIsRefusedAndNothingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(BuildInstaller());
    const devudo::WideString cyrillic = L"C:\\Devudo \x0436\x0443\x043A";  // жук
    const Strings before = EntriesOf("C:\\", "Devudo *");
    StartedCopy installer(installerPath);
    ASSERT_NE(installer.Window(), nullptr);
    installer.Click(IDC_CBLIC);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(installer.Control(IDC_BOK)) != FALSE; }, 10000));
    installer.Click(IDC_BOK);
    ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
    SendMessageW(installer.Control(IDC_EFOLDER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cyrillic.c_str()));
    installer.Click(IDC_BOK2);
    const std::string text = AnswerAnyBox(installer);
    EXPECT_NE(text.find("C:\\Devudo ???"), std::string::npos) << "names the folder: " << text;
    EXPECT_NE(text.find("Windows-1250"), std::string::npos) << text;
    EXPECT_EQ(installer.FrontPage(), IDC_PANELKONF) << "the wizard stays on the folder page";

    // Nothing written: no folder of that name (nor of question marks), no
    // key, no link, no registration.
    EXPECT_EQ(EntriesOf("C:\\", "Devudo *"), before);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + kTitle));
    EXPECT_FALSE(IsFile(leftovers.desktopLink));
    EXPECT_FALSE(IsFolder(leftovers.startFolder));
}

}  // namespace
}  // namespace devudo::test
