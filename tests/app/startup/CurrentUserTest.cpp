// Installations for the current user alone (/CURRENTUSER): no administrator
// rights asked for, nothing machine-wide touched, the registration under
// HKEY_CURRENT_USER, and an uninstaller that removes it without asking for
// rights either. Under Wine every process is elevated, so this process
// pretends its token is not and refuses every "runas" it is asked for; the
// installation and removal themselves are the real program's.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/ExitCodes.h"
#include "app/core/startup/ElevationRelaunch.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "app/installer/InstallationRun.h"
#include "app/startup/Elevation.h"
#include "app/startup/StartUpState.h"
#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/TextUtils.h"
#include "container/Package.h"
#include "container/Payload.h"
#include "dialogs/MessageForm.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"
#include "support/DesignerQuestion.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

const std::string kUserUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The programs the shell was asked to start elevated.
Strings gRunas;
bool gScopeElevated = false;

bool PretendedScopeElevation() { return gScopeElevated; }

BOOL WINAPI RefuseRunas(SHELLEXECUTEINFOW* info) {
    gRunas.push_back(Narrow(info->lpFile));
    SetLastError(ERROR_CANCELLED);
    return FALSE;
}

class CurrentUser : public testing::Test {
protected:
    void SetUp() override {
        saved_ = ElevationHooks();
        ElevationHooks() = {PretendedScopeElevation, RefuseRunas};
        gRunas.clear();
        gScopeElevated = false;
    }
    void TearDown() override { ElevationHooks() = saved_; }

    TElevationHooks saved_{};
};

// Whether the program started with these arguments would start itself again
// elevated (the refused prompt then ends it) instead of going on here.
bool AsksForRights(const std::string& program, const std::string& arguments) {
    gRunas.clear();
    int exitCode = -1;
    const TStartUpState state = ReadStartUpState(program, Quoted(program) + " " + arguments);
    const bool relaunched = RunElevatedIfNeeded(state, exitCode);
    EXPECT_EQ(relaunched, !gRunas.empty());
    return relaunched;
}

// The subkeys of a key whose names hold the word.
Strings SubkeysWith(HKEY root, const std::string& path, const std::string& word) {
    Strings found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) return found;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::string narrow = NarrowForDisplay(name);
        if (AnsiUpperCase(narrow).find(AnsiUpperCase(word)) != std::string::npos) found.push_back(path + narrow);
    }
    RegCloseKey(key);
    return found;
}

// What of the machine-wide registry carries the product's word: the list of
// installed programs, the machine's software, the classes, the users' hives.
Strings MachineKeysWith(const std::string& word) {
    Strings keys;
    for (const auto& [root, path] : {std::pair<HKEY, std::string>{HKEY_LOCAL_MACHINE, kUninstallListKey},
                                     {HKEY_LOCAL_MACHINE, "SOFTWARE\\"},
                                     {HKEY_CLASSES_ROOT, ""},
                                     {HKEY_CLASSES_ROOT, "Software\\"},
                                     {HKEY_USERS, ""},
                                     {HKEY_USERS, "Software\\"},
                                     {HKEY_USERS, ".DEFAULT\\Software\\"},
                                     {HKEY_CURRENT_CONFIG, "Software\\"}})
        for (const std::string& key : SubkeysWith(root, path, word)) keys.push_back(key);
    return keys;
}

// The user's own programs folder, as the system's environment names it.
std::string UserProgramsFolder() {
    wchar_t local[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    return Narrow(local) + "\\Programs\\";
}

struct Product {
    std::string word, title;
    TInstallerPackage package;
};

// Two files (one in the Start menu), a desktop link, registry lines of the
// user's, and the designer's version and publisher, which name the product's
// entry in the machine's list of installed programs.
Product UsersProduct(const std::string& prefix) {
    Product product;
    product.word = UniqueWord(prefix);
    product.title = "Mój " + product.word;
    TInstallerPackage& package = product.package;
    package.Title = product.title;
    package.MasterRoot = product.word;
    package.ShortcutName = product.title;
    package.Files.push_back(PackageFile("app.exe", 0, "MZ program"));
    package.Files.push_back(PackageFile("czytaj.txt", 1, "Czytaj mnie"));
    package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + product.word + "\\Ustawienia=Folder=<root>\r\n" +
                           "IHKEY_CURRENT_USER\\Software\\" + product.word + "\\Liczniki=Start=7\r\n" +
                           "HKEY_LOCAL_MACHINE\\" + kUninstallListKey + product.title + "=DisplayVersion=2.1\r\n" +
                           "HKEY_LOCAL_MACHINE\\" + kUninstallListKey + product.title + "=Publisher=Żółw\r\n";
    return product;
}

// What a current user's installation of the product leaves behind it.
void ExpectUsersInstallation(const Product& product, const std::string& folder) {
    EXPECT_EQ(ReadAll(folder + "app.exe"), "MZ program");
    EXPECT_EQ(ReadAll(folder + "czytaj.txt"), "Czytaj mnie");
    const std::string uninstaller = folder + "deinst.exe";
    const std::string key = kUserUninstallList + product.title;
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "DisplayName"), product.title);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "UninstallString"), Quoted(uninstaller));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "QuietUninstallString"), Quoted(uninstaller) + " /S");
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "InstallLocation"), folder.substr(0, folder.size() - 1));
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, key, "NoModify"), 1u);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "DisplayVersion"), "2.1");
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "Publisher"), "Żółw");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + product.title));
    const std::string software = "Software\\" + product.word;
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, software + "\\Ustawienia", "Folder"), folder);
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, software + "\\Liczniki", "Start"), 7u);
    // The user's own desktop and Start menu, never the ones all users share.
    const std::string link = product.title + ".lnk";
    EXPECT_EQ(ReadLinkTarget(SpecialFolderPath(CSIDL_DESKTOP) + link).path, folder + "app.exe");
    EXPECT_TRUE(IsFile(SpecialFolderPath(CSIDL_PROGRAMS) + product.word + "\\czytaj.lnk"));
    EXPECT_FALSE(IsFile(SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + link));
    EXPECT_FALSE(IsFolder(SpecialFolderPath(CSIDL_COMMON_PROGRAMS) + product.word));
    // The record names the registration it wrote.
    const Strings record = SplitRecordText(ReadUninstallerFile(uninstaller).Record);
    const Strings registry = SectionEntries(record, kSectionRegistry);
    EXPECT_NE(std::find(registry.begin(), registry.end(), UninstallKey(product.title, TInstallScope::CurrentUser)),
              registry.end())
        << JoinLinesCrLf(record);
}

// The uninstaller goes on without rights and takes everything away.
void RemoveAsTheUser(const Product& product, const std::string& folder) {
    const std::string uninstaller = folder + "deinst.exe";
    EXPECT_FALSE(AsksForRights(uninstaller, "/S"));
    DWORD code = 0;
    const std::string log = RunCaptured(Quoted(uninstaller) + " /S", code);
    EXPECT_EQ(code, 0u) << log;
    EXPECT_TRUE(WaitUntil([&] { return !IsFolder(folder); }, 20000)) << log;
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUserUninstallList + product.title));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + product.word));
    EXPECT_FALSE(IsFile(SpecialFolderPath(CSIDL_DESKTOP) + product.title + ".lnk"));
    EXPECT_FALSE(IsFolder(SpecialFolderPath(CSIDL_PROGRAMS) + product.word));
}

struct UsersProductCleanup {
    std::string word, title;
    ~UsersProductCleanup() {
        DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word);
        DeleteRegTree(HKEY_CURRENT_USER, kUserUninstallList + title);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title);
        DeleteRegTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\" + word);
        DeleteFileA((SpecialFolderPath(CSIDL_DESKTOP) + title + ".lnk").c_str());
        RemoveTreeQuietly(SpecialFolderPath(CSIDL_PROGRAMS) + word);
        RemoveTreeQuietly(UserProgramsFolder() + word);
    }
};

TEST_F(CurrentUser, SilentInstallAndRemovalTouchNothingMachineWide) {
    ScratchDir base;
    struct Case {
        const char* name;
        std::string chosen;  // empty: the proposed folder
    } cases[] = {
        {"proposed folder", ""},
        {"chosen folder", base.Path() + "Moje Programy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Product product = UsersProduct("DevudoUzytkownik");
        UsersProductCleanup cleanup{product.word, product.title};
        const std::string installer = base / ("inst " + product.word + ".exe");
        MakeProgramCopy(installer, InstallerPackageBytes(product.package));
        const std::string arguments = "/S /CURRENTUSER" + (c.chosen.empty() ? "" : " /D=" + c.chosen);
        const std::string folder =
            (c.chosen.empty() ? UserProgramsFolder() : c.chosen + "\\") + product.word + "\\";
        const Strings machineBefore = MachineKeysWith(product.word);

        EXPECT_FALSE(AsksForRights(installer, arguments));
        DWORD code = 0;
        const std::string log = RunCaptured(Quoted(installer) + " " + arguments, code);
        ASSERT_EQ(code, 0u) << log;
        ExpectUsersInstallation(product, folder);
        EXPECT_EQ(MachineKeysWith(product.word), machineBefore);

        RemoveAsTheUser(product, folder);
        EXPECT_EQ(MachineKeysWith(product.word), machineBefore);
        EXPECT_TRUE(gRunas.empty());
    }
}

// The wizard of a current user's installation proposes the user's own
// programs folder and installs there as the silent run does.
TEST_F(CurrentUser, WizardProposesTheUsersFolderAndRegistersForTheUser) {
    ScratchDir base;
    const Product product = UsersProduct("DevudoOknoUzytkownika");
    UsersProductCleanup cleanup{product.word, product.title};
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(product.package));
    const Strings machineBefore = MachineKeysWith(product.word);
    EXPECT_FALSE(AsksForRights(installer, "/CURRENTUSER"));
    {
        StartedCopy wizard(installer, StartedCopy::Arguments{"/CURRENTUSER"});
        ASSERT_NE(wizard.Window(), nullptr);
        ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);
        EXPECT_TRUE(AnsiSameText(IncludeTrailingBackslash(wizard.Text(IDC_EFOLDER)), UserProgramsFolder()))
            << wizard.Text(IDC_EFOLDER);
        SaveScreenshot(wizard.Window(), "installer-current-user-folder");
        wizard.Click(IDC_BOK2);
        ASSERT_TRUE(wizard.WaitForText(IDC_BZAK, "Zakończ")) << wizard.Text(IDC_MEMOINST);
        wizard.Click(IDC_BZAK);
        EXPECT_TRUE(wizard.WaitForExit());
    }
    const std::string folder = UserProgramsFolder() + product.word + "\\";
    ExpectUsersInstallation(product, folder);
    RemoveAsTheUser(product, folder);
    EXPECT_EQ(MachineKeysWith(product.word), machineBefore);
}

// A line under a machine-wide root, even one that takes its root from the
// line before, stops a current user's installation before anything is
// written: the folder, the user's own keys and the machine's stay as they were.
TEST_F(CurrentUser, MachineWideRegistryLineIsRefusedBeforeAnythingIsWritten) {
    ScratchDir base;
    for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_CONFIG"}) {
        SCOPED_TRACE(root);
        Product product = UsersProduct("DevudoOdmowa");
        UsersProductCleanup cleanup{product.word, product.title};
        const std::string machineLine = std::string(root) + "\\Software\\" + product.word + "=Wersja=2";
        product.package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + product.word + "\\A=x=1\r\n" + machineLine +
                                       "\r\nSoftware\\" + product.word + "\\B=z=3\r\n";
        const std::string installer = base / ("inst " + product.word + ".exe");
        MakeProgramCopy(installer, InstallerPackageBytes(product.package));
        const std::string chosen = base.Path() + product.word;
        const Strings machineBefore = MachineKeysWith(product.word);

        DWORD code = 0;
        const std::string log = RunCaptured(Quoted(installer) + " /S /CURRENTUSER /D=" + chosen, code);
        EXPECT_EQ(code, 1u) << log;
        EXPECT_NE(log.find("Wpis w rejestrze „" + machineLine + "” dotyczy całego komputera"), std::string::npos)
            << log;
        EXPECT_FALSE(IsFolder(chosen));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + product.word));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUserUninstallList + product.title));
        EXPECT_EQ(MachineKeysWith(product.word), machineBefore);
        EXPECT_FALSE(IsFile(SpecialFolderPath(CSIDL_DESKTOP) + product.title + ".lnk"));
    }
}

// The run's own side: whoever starts a user's installation, a machine-wide
// line is never written; the run stops at the registry with the refusal.
class FailureUi : public IInstallationUi {
public:
    void ClearLog() override {}
    void LogStep(const std::string&, bool) override {}
    void ProcessMessages() override {}
    bool CancelRequested() override { return false; }
    void SetBusy(bool) override {}
    void FolderNotCreated(const std::string& path) override { failure = path; }
    void ShowFailure(const std::exception& error) override { failure = error.what(); }
    void RunFinished(TInstallationEnd) override {}
    THeldFilesAnswer FilesHeld(const std::vector<std::string>&) override {
        ADD_FAILURE() << "no program holds these files";
        return THeldFilesAnswer::Stop;
    }
    std::string failure;
};

TEST_F(CurrentUser, RunNeverWritesAMachineWideLineOfAUsersInstallation) {
    ScratchDir base;
    Product product = UsersProduct("DevudoPrzebieg");
    UsersProductCleanup cleanup{product.word, product.title};
    const std::string machineLine = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + product.word + "=a=1";
    product.package.RegistryText = machineLine + "\r\n";
    product.package.ShortcutName.clear();
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(product.package));
    const TPayload payload(installer);
    TInstallationInputs inputs;
    inputs.ChosenFolder = base.Path() + "Cel";
    MakeFolder(inputs.ChosenFolder);
    inputs.MasterRoot = product.word + "\\";
    inputs.Title = product.title;
    inputs.Scope = TInstallScope::CurrentUser;
    inputs.ProgramPath = installer;
    inputs.PackageStart = payload.PackageStart();
    inputs.PackageLength = payload.PackageLength();
    inputs.CommandPauseMs = 0;
    FailureUi ui;
    EXPECT_EQ(ExecuteInstallation(inputs, ui), TInstallationEnd::Failed);
    EXPECT_NE(ui.failure.find("„" + machineLine + "” dotyczy całego komputera"), std::string::npos) << ui.failure;
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\" + product.word));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUserUninstallList + product.title));
}

// The wizard refuses it in the error box and keeps the configuration page.
TEST_F(CurrentUser, WizardRefusesAMachineWideLineAndKeepsTheConfigurationPage) {
    ScratchDir base;
    Product product = UsersProduct("DevudoOknoOdmowa");
    UsersProductCleanup cleanup{product.word, product.title};
    const std::string machineLine = "HKEY_LOCAL_MACHINE\\Software\\" + product.word + "=Wersja=2";
    product.package.RegistryText += machineLine + "\r\n";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(product.package));
    const std::string chosen = base.Path() + "Cel";

    StartedCopy wizard(installer, StartedCopy::Arguments{"/CURRENTUSER"});
    ASSERT_NE(wizard.Window(), nullptr);
    wizard.SetText(IDC_EFOLDER, chosen);
    wizard.Click(IDC_BOK2);
    HWND box = wizard.WaitForDialog(TMessageForm::kClassName);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(MessageFormText(box).find("Wpis w rejestrze „" + machineLine + "” dotyczy całego komputera"),
              std::string::npos)
        << MessageFormText(box);
    SaveScreenshot(box, "installer-current-user-refusal");
    PressMessageFormButton(box, kOk);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    EXPECT_FALSE(IsFolder(chosen));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\" + product.word));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\" + product.word));
}

// An installer with its window and without rights asks whose installation it
// is: every user's is elevated as before, the user's goes on here, and a
// cancel ends it with nothing done.
TEST_F(CurrentUser, WindowWithoutRightsAsksWhoseInstallationItIs) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Pytanie o zakres";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    struct Case {
        const char* name;
        int button;
        bool goesOn;       // ChooseInstallScope's answer
        bool currentUser;  // the installation is the user's
        bool runas;        // elevation is asked for afterwards
    } cases[] = {
        {"all users", kYes, true, false, true},
        {"current user", kNo, true, true, false},
        {"cancel", ButtonControlId(ButtonKind::Cancel), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRunas.clear();
        TStartUpState state = ReadStartUpState(installer, Quoted(installer));
        int exitCode = -1;
        QuestionAnswer answer(c.button, std::string("install-scope-question-") + c.name);
        const bool goesOn = ChooseInstallScope(state, exitCode);
        const MessageSeen& seen = answer.Finish();
        ASSERT_TRUE(seen.seen);
        EXPECT_NE(seen.text.find("Zainstalować program „Pytanie o zakres” dla wszystkich użytkowników"),
                  std::string::npos)
            << seen.text;
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(state.Switches.CurrentUser, c.currentUser);
        if (!goesOn) {
            EXPECT_EQ(exitCode, kExitCancelled);
        } else if (c.runas) {
            // The refused prompt of the elevation that follows.
            EXPECT_THROW(RunElevatedIfNeeded(state, exitCode), Exception);
        } else {
            EXPECT_FALSE(RunElevatedIfNeeded(state, exitCode));
        }
        EXPECT_EQ(gRunas.size(), c.runas ? 1u : 0u);
    }
}

// Nobody is asked who runs silently (elevated as before), with /CURRENTUSER,
// with rights, as the elevated copy, or to remove a program.
TEST_F(CurrentUser, NoQuestionWhereTheScopeIsKnown) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Bez pytania";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    const std::string uninstaller = base / "deinst.exe";
    MakeProgramCopy(uninstaller, UninstallerPackageBytes(TUninstallerPackage{"Bez pytania", ""}));
    struct Case {
        const char* name;
        std::string program, arguments;
        bool elevated;
    } cases[] = {
        {"silent", installer, "/S", false},
        {"current user", installer, "/CURRENTUSER", false},
        {"elevated", installer, "", true},
        {"relaunched", installer, std::string(kElevatedRelaunchMarker), false},
        {"uninstaller", uninstaller, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gScopeElevated = c.elevated;
        TStartUpState state = ReadStartUpState(c.program, Quoted(c.program) + " " + c.arguments);
        const bool currentUser = state.Switches.CurrentUser;
        int exitCode = -1;
        QuestionAnswer answer(ButtonControlId(ButtonKind::Cancel), "no-install-scope-question");
        EXPECT_TRUE(ChooseInstallScope(state, exitCode));
        EXPECT_FALSE(answer.Finish().seen);
        EXPECT_EQ(exitCode, -1);
        EXPECT_EQ(state.Switches.CurrentUser, currentUser);
    }
}

// The uninstaller reads whose installation it removes from its record: a
// record from before (the machine's registration) still asks for rights.
TEST_F(CurrentUser, UninstallerAsksForRightsByItsRecord) {
    ScratchDir base;
    const std::string title = "Z rekordu";
    struct Case {
        const char* name;
        Strings registry;
        bool asks;
    } cases[] = {
        {"machine's registration", {"HKEY_CURRENT_USER\\Software\\ZRekordu", UninstallKey(title)}, true},
        {"user's registration",
         {"HKEY_CURRENT_USER\\Software\\ZRekordu", UninstallKey(title, TInstallScope::CurrentUser)}, false},
        {"user's registration beside a machine-wide key",
         {"HKEY_LOCAL_MACHINE\\SOFTWARE\\ZRekordu", UninstallKey(title, TInstallScope::CurrentUser)}, true},
        {"no registration", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings record = {kSectionProgramFiles, base.Path() + "a.txt", kSectionRegistry};
        record.insert(record.end(), c.registry.begin(), c.registry.end());
        const std::string uninstaller = base / "deinst.exe";
        MakeProgramCopy(uninstaller, UninstallerPackageBytes(TUninstallerPackage{title, JoinLinesCrLf(record)}));
        EXPECT_EQ(AsksForRights(uninstaller, "/S"), c.asks);
    }
}

}  // namespace
}  // namespace devudo::test
