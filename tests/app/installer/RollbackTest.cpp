// A cancelled, failed or killed installation undoes what it did: the
// installation folder, the links and the product's keys are as they were
// before the run (nothing, or the earlier version), read back without the
// program's code.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/installer/InstallationRun.h"
#include "app/uninstaller/UninstallRun.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/TextUtils.h"
#include "container/Payload.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"
#include "support/InstallTestSupport.h"
#include "support/RecordBox.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;
using End = TInstallationEnd;

const char kNothingInstalled[] = "____________________________________nic nie zostało zainstalowane.";

// Cancels at the n-th check point (from 1); 0: never.
class CheckPointUi : public IInstallationUi {
public:
    explicit CheckPointUi(int cancelAt = 0) : cancelAt_(cancelAt) {}
    void ClearLog() override { log.clear(); }
    void LogStep(const std::string& text, bool newLine) override {
        if (newLine || log.empty())
            log.push_back(text);
        else
            log.back() += text;
    }
    THeldFilesAnswer FilesHeld(const Strings&) override {
        ADD_FAILURE() << "no program holds these files";
        return THeldFilesAnswer::Stop;
    }
    void ProcessMessages() override {}
    bool CancelRequested() override { return ++checkPoints == cancelAt_; }
    void SetBusy(bool) override {}
    void FolderNotCreated(const std::string& path) override { failures.push_back(path); }
    void ShowFailure(const std::exception& error) override { failures.push_back(error.what()); }
    void RunFinished(TInstallationEnd) override {}
    void Progress(int64_t done, int64_t) override { bar.push_back(done); }

    int checkPoints = 0;
    Strings log, failures;
    std::vector<int64_t> bar;

private:
    int cancelAt_;
};


// A file's bytes; a link's target (its bytes hold the folders' times).
std::string Contents(const std::string& path) {
    if (!IsFile(path)) return "<none>";
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0) {
        const LinkTarget link = ReadLinkTarget(path);
        return "link to " + (link.loaded ? link.path + " in " + link.workingFolder : "<unreadable>");
    }
    return ReadTextFile(path);
}

// Every folder and file below a folder (hidden ones too), each file with its bytes.
void ListTree(const std::string& folder, const std::string& relative, Strings& out) {
    for (const std::string& name : EntriesOf(folder + relative)) {
        const std::string path = folder + relative + name;
        if (IsFolder(path)) {
            out.push_back(relative + name + "\\");
            ListTree(folder, relative + name + "\\", out);
        } else {
            out.push_back(relative + name + " = " + Contents(path));
        }
    }
}

// Every key below a key, each value with its type and bytes.
void ListKey(HKEY root, const std::string& path, Strings& out) {
    UniqueRegKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return;
    out.push_back(path);
    char name[512];
    BYTE data[2048];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        out.push_back(path + " [" + name + "] " + std::to_string(type) + ": " +
                      std::string(reinterpret_cast<char*>(data), dataSize));
    }
    Strings subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key.Get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(name);
    }
    for (const std::string& sub : subKeys) ListKey(root, path + "\\" + sub, out);
}

class Rollback : public ::testing::Test {
protected:
    Rollback() {
        chosen_ = scratch_ / "Program Files";
        MakeFolder(chosen_);
        folder_ = chosen_ + "\\" + word_ + "\\Vostrel\\";
        desktopLink_ = SpecialFolderPath(CSIDL_DESKTOP) + "Skrót " + word_ + ".lnk";
        startFolder_ = SpecialFolderPath(CSIDL_PROGRAMS) + word_;
    }
    ~Rollback() override {
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + Title());
        DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word_);
        DeleteFileA(desktopLink_.c_str());
        RemoveTreeQuietly(startFolder_);
    }

    std::string Title() const { return "Próba " + word_; }
    std::string AppKey() const { return "HKEY_CURRENT_USER\\Software\\" + word_ + "\\App"; }

    // The first version, and the second one that a reinstall brings: files
    // replaced and added, values overwritten and added, a key of its own.
    TInstallerPackage Version(int version) const {
        TInstallerPackage package;
        package.Title = Title();
        package.MasterRoot = word_ + "\\Vostrel";
        package.ShortcutName = "Skrót " + word_;
        const std::string v = std::to_string(version);
        package.Files = {PackageFile("app.exe", 1, "MZ " + v), PackageFile("b.txt", 0, "B" + v),
                         PackageFile("doc\\c.txt", 1, "C" + v)};
        package.RegistryText = AppKey() + "=Wersja=" + v + "\r\nI" + AppKey() + "=Licznik=" + v + "\r\n";
        if (version == 2) {
            package.Files.push_back(PackageFile("doc\\nowy\\d.txt", 0, "D2"));
            package.Files.push_back(PackageFile("e.txt", 0, "E2"));
            package.RegistryText += AppKey() + "\\Nowy=Dodatek=x\r\n";
            package.Commands = "CREATE | " + Outside() + "\r\n";
        }
        return package;
    }
    // Where the second version's install command writes: not undone.
    std::string Outside() const { return scratch_ / "z komendy.txt"; }

    End Run(const TInstallerPackage& package, CheckPointUi& ui) {
        const std::string program = scratch_ / "inst.exe";
        WriteProgramWithPackage(program, "MZ bare", InstallerPackageBytes(package));
        const TPayload payload(program);
        TInstallationInputs inputs;
        inputs.ChosenFolder = chosen_;
        inputs.MasterRoot = package.MasterRoot;
        inputs.SystemFolder = "C:\\windows\\system32\\";
        inputs.Title = package.Title;
        inputs.DesktopShortcut = inputs.StartMenuFolder = true;
        inputs.ProgramPath = program;
        inputs.PackageStart = payload.PackageStart();
        inputs.PackageLength = payload.PackageLength();
        inputs.CommandPauseMs = 0;
        return ExecuteInstallation(inputs, ui);
    }

    // Nothing of the product, or its first version as a whole run leaves it.
    void StartFrom(bool firstVersion) {
        if (IsFile(folder_ + "deinst.exe")) {
            RecordBox box(SplitRecordText(ReadUninstallerFile(folder_ + "deinst.exe").Record));
            ExecuteUninstall(Title(), box, 0, folder_ + "deinst.exe");
        }
        SetFileAttributesA((folder_ + "e.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(startFolder_.c_str());
        RemoveTreeQuietly(startFolder_);
        DeleteFileA(desktopLink_.c_str());
        DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word_);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        DeleteFileA(Outside().c_str());
        if (firstVersion) {
            CheckPointUi first;
            ASSERT_EQ(Run(Version(1), first), End::Completed);
        }
    }

    // The installation's whole trace: its folder tree, its links, its keys.
    Strings State() const {
        Strings state;
        ListTree(chosen_ + "\\", "", state);
        state.push_back("desktop link: " + Contents(desktopLink_));
        ListTree(startFolder_ + "\\", "start\\", state);
        ListKey(HKEY_CURRENT_USER, "Software\\" + word_, state);
        ListKey(HKEY_LOCAL_MACHINE, kUninstallListKey + Title(), state);
        return state;
    }

    ComInitialization com_;
    ScratchDir scratch_;
    const std::string word_ = UniqueWord("DevudoWycofanie");
    std::string chosen_, folder_, desktopLink_, startFolder_;
};

// The bar runs back: after its highest point it only falls, to nothing.
void ExpectBarRunsBack(const std::vector<int64_t>& bar) {
    ASSERT_FALSE(bar.empty());
    const auto top = std::max_element(bar.begin(), bar.end());
    EXPECT_TRUE(std::is_sorted(top, bar.end(), std::greater<int64_t>()));
    EXPECT_EQ(bar.back(), 0);
}

TEST_F(Rollback, ACancelAtEachCheckPointLeavesWhatWasThereBefore) {
    // How many check points a whole run of the second version passes.
    CheckPointUi counting;
    ASSERT_EQ(Run(Version(2), counting), End::Completed);
    const int checkPoints = counting.checkPoints;
    EXPECT_EQ(checkPoints, 11);  // folders, 5 files, registry, desktop, Start menu, a command, uninstaller

    for (const bool reinstall : {false, true}) {
        for (int at = 1; at <= checkPoints; ++at) {
            SCOPED_TRACE((reinstall ? "over the first version, cancel at " : "fresh, cancel at ") + std::to_string(at));
            StartFrom(reinstall);
            const Strings before = State();

            CheckPointUi ui(at);
            const End end = Run(Version(2), ui);
            EXPECT_EQ(end, at == 1 ? End::CancelledBeforePackage : End::Cancelled);
            EXPECT_EQ(State(), before);
            EXPECT_EQ(ui.log.back(), kNothingInstalled);
            EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
            // Every undone step ends its line with OK.
            for (const std::string& line : ui.log) {
                if (line.rfind("Usuwanie", 0) == 0 || line.rfind("Przywracanie", 0) == 0) {
                    EXPECT_EQ(line.substr(line.size() - 8), " .... OK") << line;
                }
            }
            if (at > 1) ExpectBarRunsBack(ui.bar);
            // A command that ran is named: its effects stay.
            const bool commandRan = IsFile(Outside());
            EXPECT_EQ(commandRan, at >= 10);
            const std::string named = "Skutków komendy CREATE | " + Outside() + " nie da się cofnąć";
            EXPECT_EQ(std::count(ui.log.begin(), ui.log.end(), named), commandRan ? 1 : 0);
        }
    }
    // The first version's uninstaller still does its work after all that.
    RecordBox box(SplitRecordText(ReadUninstallerFile(folder_ + "deinst.exe").Record));
    ExecuteUninstall(Title(), box, 0, folder_ + "deinst.exe");
    EXPECT_FALSE(IsFolder(chosen_ + "\\" + word_));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + Title()));
    EXPECT_FALSE(IsFile(desktopLink_));
}

TEST_F(Rollback, AFailureAtAnyStepLeavesWhatWasThereBefore) {
    struct Case {
        const char* name;
        std::function<void()> obstruct;  // part of the state before the run
        End end;
        std::string mentioned;           // in the failure
    };
    const std::string tooLong(300, 'x');
    const Case cases[] = {
        {"a read-only file where a file goes",
         [&] {
             MakeFolders(folder_);
             WriteTextFile(folder_ + "e.txt", "tylko do odczytu");
             SetFileAttributesA((folder_ + "e.txt").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         End::Failed, "tylko do odczytu"},
        {"a folder where a file goes", [&] { MakeFolders(folder_ + "e.txt\\"); }, End::Failed, "e.txt"},
        {"a folder where a tree's folder goes", [&] { MakeFolders(folder_ + "doc"); WriteTextFile(folder_ + "doc\\nowy", "plik"); },
         End::Failed, "w tym miejscu jest plik"},
        {"a key that cannot be written", [&] {}, End::Failed, "nazwa"},
        {"a Start-menu folder that cannot be made",
         [&] {
             RemoveTreeQuietly(startFolder_);
             WriteTextFile(startFolder_, "plik");
         },
         End::StartMenuFolderFailed, startFolder_},
    };
    for (const bool reinstall : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reinstall ? "over the first version: " : "fresh: ") + c.name);
            StartFrom(reinstall);
            c.obstruct();
            const Strings before = State();

            TInstallerPackage second = Version(2);
            if (std::string(c.name) == "a key that cannot be written")
                second.RegistryText += "HKEY_CURRENT_USER\\Software\\" + word_ + "\\" + tooLong + "=nazwa=1\r\n";
            CheckPointUi ui;
            EXPECT_EQ(Run(second, ui), c.end);
            ASSERT_EQ(ui.failures.size(), 1u);
            EXPECT_NE(ui.failures[0].find(c.mentioned), std::string::npos) << ui.failures[0];
            EXPECT_EQ(State(), before);
            EXPECT_EQ(ui.log.back(), kNothingInstalled);
        }
    }
}

// A master-root folder that cannot be made takes away those the run made
// before it; the one that was there stays.
TEST_F(Rollback, TheFoldersMadeBeforeOneThatCannotBeMadeGoAgain) {
    TInstallerPackage package = Version(1);
    package.MasterRoot = word_ + "\\Vostrel\\" + std::string(300, 'x');
    const Strings before = State();
    CheckPointUi ui;
    EXPECT_EQ(Run(package, ui), End::MasterRootFolderFailed);
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(ui.log, (Strings{"Tworzenie folderów .... ", "Wycofywanie zmian instalacji:",
                               "Usuwanie folderu " + folder_ + " .... OK",
                               "Usuwanie folderu " + chosen_ + "\\" + word_ + "\\ .... OK", kNothingInstalled}));
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(IsFolder(chosen_));
}

// The built installer, run silently as a process of its own.
class SilentRollback : public Rollback {
protected:
    // Links on, a file big enough to be unpacked into a scratch folder
    // first, and install commands that each stand still for a second.
    TInstallerPackage Package(int commands) const {
        TInstallerPackage package = Version(1);
        std::string noise(100 * 1024, '\0');
        uint32_t seed = 12345;
        for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        package.Files.push_back(PackageFile("duzy.bin", 0, noise));
        for (int i = 0; i < commands; ++i) package.Commands += "CREATE | " + Outside() + "\r\n";
        return package;
    }
    std::string Installer(const TInstallerPackage& package) {
        const std::string path = scratch_ / ("inst" + std::to_string(++installers_) + ".exe");
        MakeProgramCopy(path, InstallerPackageBytes(package));
        return path;
    }
    std::string CommandLine(const std::string& installer) const { return Quoted(installer) + " /S /D=" + chosen_; }
    std::string Journal(const std::string& folder) const { return folder + "~devudo-rollback\\journal"; }
    // Until the journal holds this many lines of this step; false when the run ended first.
    static bool WaitForJournalLines(const std::string& journal, HANDLE process, char step, size_t count) {
        const std::string line = std::string(1, step) + "\t";
        return WaitUntil(
                   [&] {
                       const std::string text = IsFile(journal) ? ReadTextFile(journal) : std::string();
                       size_t found = text.rfind(line, 0) == 0 ? 1 : 0;
                       for (size_t at = text.find("\n" + line); at != std::string::npos;
                            at = text.find("\n" + line, at + 1))
                           ++found;
                       return found >= count || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
                   },
                   30000) &&
               WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    }
    // Until the journal holds a line of this step; false when the run ended first.
    static bool WaitForJournalLine(const std::string& journal, HANDLE process, char step) {
        return WaitUntil(
            [&] {
                const std::string text = IsFile(journal) ? ReadTextFile(journal) : std::string();
                return text.rfind(std::string(1, step) + "\t", 0) == 0 ||
                       text.find("\n" + std::string(1, step) + "\t") != std::string::npos ||
                       WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
            },
            30000) &&
               WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    }
    PROCESS_INFORMATION Start(const std::string& commandLine) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        WideString line = Widen(commandLine);
        EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &info));
        return info;
    }
    int installers_ = 0;
};

// A run killed half-way cannot undo anything: the next run into the folder
// undoes what the journal it left names (its scratch folder of unpacked files
// included), then installs, and the result is a clean installation's. Killed
// at an install command (files, registry and links done), and between two of
// many small files.
TEST_F(SilentRollback, TheRunAfterAKilledOneUndoesItFirst) {
    TInstallerPackage manyFiles = Package(0);
    for (int i = 0; i < 400; ++i) manyFiles.Files.push_back(PackageFile("pliki\\p" + std::to_string(i) + ".txt", 0, "p"));
    struct Case {
        const char* name;
        TInstallerPackage package;
        char step;      // killed once the journal holds this many lines of this step
        size_t lines;
    } cases[] = {{"at an install command", Package(2), 'C', 1}, {"between two files", manyFiles, 'W', 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string installer = Installer(c.package);
        DWORD code = 0;
        const std::string clean = RunCaptured(CommandLine(installer), code);
        ASSERT_EQ(code, 0u) << clean;
        const Strings cleanState = State();
        StartFrom(false);
        ASSERT_NE(cleanState, State());

        PROCESS_INFORMATION killed = Start(CommandLine(installer));
        UniqueHandle process(killed.hProcess), thread(killed.hThread);
        ASSERT_TRUE(WaitForJournalLines(Journal(folder_), process.Get(), c.step, c.lines));
        TerminateProcess(process.Get(), 9);
        WaitForSingleObject(process.Get(), 10000);
        ASSERT_TRUE(IsFile(Journal(folder_)));
        ASSERT_FALSE(EntriesOf(chosen_ + "\\", "~devudo-*.tmp").empty());  // the unpacked files
        if (c.step == 'C') {
            ASSERT_TRUE(IsFile(desktopLink_));
        }

        const std::string output = RunCaptured(CommandLine(installer), code);
        EXPECT_EQ(code, 0u) << output;
        EXPECT_NE(output.find("Wycofywanie zmian przerwanej instalacji:"), std::string::npos) << output;
        EXPECT_EQ(State(), cleanState);
        StartFrom(false);
    }
}

// A second run into a folder where a run is going waits a little, then
// stops with a message and leaves the first run's work alone.
TEST_F(SilentRollback, ASecondRunIntoTheSameFolderStopsAndTheFirstGoesOn) {
    const std::string installer = Installer(Package(6));
    PROCESS_INFORMATION first = Start(CommandLine(installer));
    UniqueHandle process(first.hProcess), thread(first.hThread);
    ASSERT_TRUE(WaitForJournalLine(Journal(folder_), process.Get(), 'F'));

    DWORD code = 0;
    const std::string second = RunCaptured(CommandLine(installer), code);
    EXPECT_EQ(code, 1u) << second;
    EXPECT_NE(second.find("trwa w nim inna instalacja"), std::string::npos) << second;
    EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
    DWORD firstCode = 255;
    GetExitCodeProcess(process.Get(), &firstCode);
    EXPECT_EQ(firstCode, 0u);

    const Strings record = SplitRecordText(ReadUninstallerFile(folder_ + "deinst.exe").Record);
    EXPECT_EQ(SectionEntries(record, kSectionProgramFiles).size(), 4u);
    EXPECT_EQ(SectionEntries(record, kSectionProgramFolders),
              (Strings{chosen_ + "\\" + word_ + "\\", folder_, folder_ + "doc\\"}));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, "Software\\" + word_ + "\\App", "Wersja"), "1");
    EXPECT_FALSE(IsFolder(folder_ + "~devudo-rollback"));
}

// Silent: a failure ends with exit code 1, the rollback's lines on the output.
TEST_F(SilentRollback, AFailedSilentRunUndoesItsStepsOnTheOutput) {
    TInstallerPackage package = Package(0);
    package.RegistryText += "HKEY_CURRENT_USER\\Software\\" + word_ + "\\" + std::string(300, 'x') + "=nazwa=1\r\n";
    const Strings before = State();
    DWORD code = 0;
    const std::string output = RunCaptured(CommandLine(Installer(package)), code);
    EXPECT_EQ(code, 1u);
    for (const std::string& line :
         {std::string("Wycofywanie zmian instalacji:"), "Usuwanie pliku " + folder_ + "duzy.bin .... OK",
          "Usuwanie klucza rejestru HKEY_CURRENT_USER\\Software\\" + word_ + " .... OK",
          std::string(kNothingInstalled)})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_EQ(State(), before);
}

// A file that stood in the folder before the product's first installation is
// not the product's: its original is kept while the product's file stands
// there, also through a reinstall, and the uninstaller puts it back.
TEST_F(SilentRollback, AFileThatWasThereBeforeTheProductComesBackWithItsUninstall) {
    MakeFolders(folder_ + "doc");
    WriteTextFile(folder_ + "b.txt", "the user's own");
    WriteTextFile(folder_ + "doc\\c.txt", "the user's doc");
    WriteTextFile(folder_ + "mine.txt", "not in the package");
    TInstallerPackage second = Version(2);
    second.Commands.clear();
    for (const TInstallerPackage& package : {Version(1), second}) {
        DWORD code = 0;
        const std::string output = RunCaptured(CommandLine(Installer(package)), code);
        ASSERT_EQ(code, 0u) << output;
    }
    EXPECT_EQ(ReadTextFile(folder_ + "b.txt"), "B2");
    const Strings record = SplitRecordText(ReadUninstallerFile(folder_ + "deinst.exe").Record);
    const std::string keptRoot = folder_ + "~devudo-originals\\";
    EXPECT_EQ(SectionEntries(record, kSectionKeptOriginals),
              (Strings{folder_ + "b.txt|" + keptRoot + "b.txt", folder_ + "doc\\c.txt|" + keptRoot + "doc\\c.txt"}));
    EXPECT_EQ(ReadTextFile(keptRoot + "b.txt"), "the user's own");
    EXPECT_NE(Attributes(keptRoot) & FILE_ATTRIBUTE_HIDDEN, 0u);

    DWORD code = 0;
    const std::string output = RunCaptured(Quoted(folder_ + "deinst.exe") + " /S", code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_TRUE(WaitUntil([&] { return !IsFile(folder_ + "deinst.exe"); }, 10000));
    EXPECT_EQ(ReadTextFile(folder_ + "b.txt"), "the user's own");
    EXPECT_EQ(ReadTextFile(folder_ + "doc\\c.txt"), "the user's doc");
    EXPECT_EQ(EntriesOf(folder_), (Strings{"b.txt", "doc", "mine.txt"}));
    EXPECT_EQ(EntriesOf(folder_ + "doc\\"), Strings{"c.txt"});
}

}  // namespace
}  // namespace devudo::test
