// The installation run driven through its interface by a recording stand-in
// for the progress page: what it writes to disk and registry, what it logs,
// where it stops, and the record it leaves in the uninstaller.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/installer/InstallationRun.h"
#include "app/core/run/StepResultText.h"
#include "app/uninstaller/UninstallRun.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/Errors.h"
#include "common/TextUtils.h"
#include "container/Payload.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"
#include "support/FakeFileHolders.h"
#include "support/InstallTestSupport.h"
#include "support/PeBytes.h"
#include "support/PendingRenames.h"
#include "support/RecordBox.h"
#include "support/ShellTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;
using End = TInstallationEnd;

// Bytes that stand in for the installer's program file; the uninstaller the run writes must carry
// exactly these bytes.
const char kBareProgram[] = "MZ stand-in for the bare program";

// Takes the place of the progress page and keeps a record of every call the run makes on it, for
// the tests to compare afterwards.
class RecordingUi : public IInstallationUi {
public:
    void ClearLog() override { log.clear(); }
    // A call with newLine false is appended to the last line, so a step opened by one call and
    // closed by its result in the next forms one log line, such as "Tworzenie folderów .... OK";
    // steps keeps each call unjoined, with its time.
    void LogStep(const std::string& text, bool newLine) override {
        steps.push_back({text, std::chrono::steady_clock::now()});
        // The first call starts a line even without newLine, since there is no line yet to add to.
        if (newLine || log.empty())
            log.push_back(text);
        else
            log.back() += text;
    }
    void ProcessMessages() override {}
    // Asks cancelWhen with the log as it stands; without a function set the run is never
    // cancelled.
    bool CancelRequested() override { return cancelWhen && cancelWhen(log); }
    void SetBusy(bool busy) override { busyCalls.push_back(busy); }
    // Always notes the path; with throwOnFolder it also throws EAbort, so that the run is checked
    // to end the same way whether the failure is reported by return or by exception.
    void FolderNotCreated(const std::string& path) override {
        folderFailures.push_back(path);
        if (throwOnFolder) throw EAbort();
    }
    // Only the message of each failure is kept.
    void ShowFailure(const std::exception& error) override { failures.push_back(error.what()); }
    void RunFinished(TInstallationEnd end) override { finished.push_back(end); }
    // Pairs the outcome with the last log line, the step it ends; it needs the run to have logged
    // a line first.
    void StepFinished(TStepOutcome outcome) override { outcomes.push_back({log.back(), outcome}); }
    // Answered from a scripted list, which also records what was asked.
    THeldFilesAnswer FilesHeld(const Strings& programs) override { return held.Answer(programs); }
    void Progress(int64_t done, int64_t total) override { progress.push_back({done, total}); }

    std::function<bool(const Strings&)> cancelWhen;
    struct Step {
        std::string text;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Step> steps;  // every call of LogStep, when it came
    std::vector<std::pair<int64_t, int64_t>> progress;
    bool throwOnFolder = false;
    Strings log, folderFailures, failures;
    std::vector<bool> busyCalls;
    std::vector<TInstallationEnd> finished;
    std::vector<std::pair<std::string, TStepOutcome>> outcomes;  // with the line they end
    ScriptedHeldFilesAnswers held;
};


// The closing line of every run that was rolled back.
const char kNothingInstalled[] = "____________________________________nic nie zostało zainstalowane.";

// The log's lines from the one where the run stopped: the rollback follows it.
Strings LogFrom(const Strings& log, const std::string& line) {
    return Strings(std::find(log.begin(), log.end(), line), log.end());
}

// Cancels once the log holds this line.
std::function<bool(const Strings&)> CancelAfter(const std::string& line) {
    // The whole log is searched on every call, so once the line has appeared each later question
    // is answered with a cancel.
    return [line](const Strings& log) {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    };
}

class InstallationRun : public ::testing::Test {
protected:
    // A title of this run alone names the uninstall registration, and the chosen folder exists
    // before any run, as the wizard's choice does.
    InstallationRun() {
        package_.Title = UniqueWord("Devudo Próba");
        chosen_ = scratch_ / "Program Files";
        MakeFolder(chosen_);
    }
    ~InstallationRun() override {
        // Never the list of installed programs itself.
        if (!package_.Title.empty()) DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title);
        // The registry key tests write under word_, then the links and Start-menu folders tests
        // named for removal.
        DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word_);
        for (const std::string& path : linksToRemove_) DeleteFileA(path.c_str());
        for (const std::string& path : foldersToRemove_) RemoveTreeQuietly(path);
    }

    // Runs the installer package of package_ from a stand-in program file.
    End Run(RecordingUi& ui, bool desktop = false, bool startMenu = false) {
        // The program file is written again on each Run, so each run carries the package as
        // package_ is at that moment.
        const std::string program = scratch_ / "inst.exe";
        TInstallationInputs inputs;
        inputs.ChosenFolder = chosen_;
        inputs.MasterRoot = package_.MasterRoot;
        // A fixed system folder; the <system32> replacements are checked against exactly this
        // text.
        inputs.SystemFolder = "C:\\windows\\system32\\";
        inputs.Title = package_.Title;
        inputs.DesktopShortcut = desktop;
        inputs.StartMenuFolder = startMenu;
        inputs.ProgramPath = program;
        WriteProgramWithPackage(program, bareProgram_, InstallerPackageBytes(package_));
        // With signing set up, the file is replaced by its signed form before the package's place
        // in it is read.
        if (signProgram_) WriteTextFile(program, signProgram_(ReadTextFile(program)));
        // The package's start and length are read back from the file that will run, so they hold
        // after signing has changed the file.
        const TPayload payload(program);
        inputs.PackageStart = payload.PackageStart();
        inputs.PackageLength = payload.PackageLength();
        inputs.CommandPauseMs = commandPauseMs_;
        inputs.UnpackedFolder = unpackedFolder_;
        return ExecuteInstallation(inputs, ui);
    }

    // The folder must end with a backslash.
    std::string Uninstaller(const std::string& folder) const { return folder + "deinst.exe"; }
    Strings Record(const std::string& folder) const {
        return SplitRecordText(ReadUninstallerFile(Uninstaller(folder)).Record);
    }

    ComInitialization com_;  // the program initialises COM once; the links need it
    ScratchDir scratch_;
    std::string chosen_;
    TInstallerPackage package_;
    std::string bareProgram_ = kBareProgram;
    // Turns the built installer into the file that runs, as signing does.
    std::function<std::string(const std::string&)> signProgram_;
    std::string unpackedFolder_;  // where a check unpacked the files; empty: none did
    unsigned commandPauseMs_ = 0;  // nobody reads the log here
    // Names the registry key and Start-menu folder of tests that write them, all removed by the
    // destructor.
    const std::string word_ = UniqueWord("DevudoRun");
    Strings linksToRemove_, foldersToRemove_;
};

// The wizard and the silent run leave the pause as the inputs start out: a run
// so set up stands still after each command's result before it logs on.
TEST_F(InstallationRun, TheProgramsRunPausesAfterEachCommand) {
    // The pause the inputs start with, which the wizard and the silent run leave as it is.
    commandPauseMs_ = TInstallationInputs().CommandPauseMs;
    package_.Commands = "CREATE | <root>a.txt\r\nCREATE | <root>b.txt\r\n";
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    int results = 0;
    // A step that follows one starting "Uruchamiam " is that command's result; the pause measured
    // is from the result to the next call of LogStep, and the bound i + 1 < size makes sure a next
    // call exists.
    for (size_t i = 1; i + 1 < ui.steps.size(); ++i) {
        if (ui.steps[i - 1].text.rfind("Uruchamiam ", 0) != 0) continue;
        ++results;
        const auto paused = ui.steps[i + 1].at - ui.steps[i].at;
        // At least 900 ms between each command's result and what the run logs next.
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(paused).count(), 900) << ui.steps[i - 1].text;
    }
    // Both commands were seen, so neither pause was skipped by the loop.
    EXPECT_EQ(results, 2);
    EXPECT_TRUE(IsFile(chosen_ + "\\b.txt"));
}

TEST_F(InstallationRun, EmptyMasterRootNoFilesAndBothOptionsOff) {
    // Lines of blanks and tabs only: no command is run, and no line for one appears in the log.
    package_.Commands = "\r\n   \r\n\t\r\n";  // nothing to run, nothing logged
    RecordingUi ui;
    EXPECT_EQ(Run(ui), End::Completed);
    // With no files and no commands the log holds the fixed steps only: folders, registry, writing
    // the uninstaller and registering it, then the closing line.
    EXPECT_EQ(ui.log, (Strings{"Tworzenie folderów .... OK", "Wpisy w rejestrze .... OK", "Tworzę deinstalator .... OK",
                               "Rejestruję deinstalator .... OK",
                               "____________________________________to wszystko."}));
    EXPECT_EQ(ui.finished, std::vector<End>{End::Completed});
    // The run marks the page busy once at its start and clears it at its end.
    EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false}));

    const std::string folder = chosen_ + "\\";
    // Every section keeps its header even when empty, and the registry section always holds the
    // product's own uninstall registration key.
    EXPECT_EQ(ReadUninstallerFile(Uninstaller(folder)).Record,
              "[foldery programu]\r\n[pliki programu]\r\n[wpisy w rejestrze]\r\n"
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                  package_.Title + "\r\n[skrót na pulpicie]\r\n[komendy deinstalatora]\r\n");
    EXPECT_EQ(ReadUninstallerFile(Uninstaller(folder)).Title, package_.Title);
    // The uninstaller is made from the installer's own program, without the package.
    EXPECT_EQ(BareProgramBytes(Uninstaller(folder)), kBareProgram);

    const std::string key = kUninstallListKey + package_.Title;
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayName"), package_.Title);
    // No program to show: the uninstaller carries the program's icon.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayIcon"), folder + "deinst.exe");
    // The uninstall command is the quoted path; the quiet one adds /S after it.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "UninstallString"), "\"" + folder + "deinst.exe\"");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "QuietUninstallString"), "\"" + folder + "deinst.exe\" /S");
}

TEST_F(InstallationRun, MasterRootFoldersAreCreatedAndOnlyNewOnesRecorded) {
    struct Case {
        const char* name;
        std::string masterRoot;
        Strings existing;  // below the chosen folder
        Strings recorded;  // below the chosen folder
    };
    const Case cases[] = {
        {"none exists", "Tarvelo\\Vostrel", {}, {"Tarvelo\\", "Tarvelo\\Vostrel\\"}},
        {"with a trailing backslash", "Tarvelo\\Vostrel\\", {}, {"Tarvelo\\", "Tarvelo\\Vostrel\\"}},
        {"the outer one exists", "Tarvelo\\Vostrel", {"Tarvelo"}, {"Tarvelo\\Vostrel\\"}},
        {"both exist", "Tarvelo\\Vostrel", {"Tarvelo", "Tarvelo\\Vostrel"}, {}},
        {"one level", "Vostrel", {}, {"Vostrel\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty chosen folder, so folders left by the case before do not
        // count as existing.
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        for (const std::string& folder : c.existing) MakeFolder(chosen_ + "\\" + folder);
        package_.MasterRoot = c.masterRoot;
        package_.Files = {PackageFile("a.txt", 0, "A")};
        RecordingUi ui;
        ASSERT_EQ(Run(ui), End::Completed);
        const std::string folder = chosen_ + "\\Tarvelo\\Vostrel\\";
        // Only the one-level case installs outside Tarvelo\Vostrel.
        const std::string installed = c.masterRoot == "Vostrel" ? chosen_ + "\\Vostrel\\" : folder;
        EXPECT_EQ(ReadTextFile(installed + "a.txt"), "A");
        Strings expected{"[foldery programu]"};
        for (const std::string& r : c.recorded) expected.push_back(chosen_ + "\\" + r);
        expected.push_back("[pliki programu]");
        const Strings record = Record(installed);
        // The record goes on past the file section; only its opening lines are compared.
        ASSERT_GE(record.size(), expected.size());
        EXPECT_EQ(Strings(record.begin(), record.begin() + static_cast<long>(expected.size())), expected);
    }
}

// A file below the installation folder gets the folders of its path: those
// the run made are recorded after the master root's and go with the
// uninstall; one that was there is the user's and stays.
TEST_F(InstallationRun, FoldersOfAFilesPathAreMadeWhenMissingAndOnlyTheseRecorded) {
    package_.MasterRoot = "Tarvelo\\Vostrel";
    // Tarvelo exists already, so the first run records only the folders below it.
    MakeFolder(chosen_ + "\\Tarvelo");
    const std::string folder = chosen_ + "\\Tarvelo\\Vostrel\\";
    package_.Files = {PackageFile("a.txt", 0, "A"), PackageFile("doc\\pl\\x.txt", 0, "X"),
                      PackageFile("doc\\y.txt", 0, "Y"), PackageFile("plugins\\p.dll", 0, "P z pakietu")};
    // A file the check unpacked goes into a folder made for it.
    unpackedFolder_ = scratch_ / "rozpakowane\\";
    MakeFolder(unpackedFolder_);
    // An unpacked file is named by its place in the package counted from 1: "2.tmp" stands for the
    // second file, doc\pl\x.txt.
    WriteTextFile(unpackedFolder_ + "2.tmp", "X rozpakowany");
    RecordingUi first;
    ASSERT_EQ(Run(first), End::Completed) << (first.failures.empty() ? "" : first.failures[0]);
    // The unpacked contents arrived, not the package's "X", though the file lies two folders deep.
    EXPECT_EQ(ReadTextFile(folder + "doc\\pl\\x.txt"), "X rozpakowany");
    // The log's first line is the folders step and its second the top-level file, so the third is
    // the nested file, named by its path below the product's folder.
    EXPECT_EQ(first.log[2], "Kopiowanie pliku doc\\pl\\x.txt .... OK");

    // Installed again over a folder of the user's: that one is not recorded.
    RemoveTreeQuietly(folder);
    // Made again by hand, the product's folder and plugins count as the user's this time.
    MakeFolder(folder);
    MakeFolder(folder + "plugins");
    // This time every file is inflated from the package.
    unpackedFolder_.clear();
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed) << (ui.failures.empty() ? "" : ui.failures[0]);
    for (const TPackageFile& file : package_.Files) EXPECT_EQ(ReadTextFile(folder + file.Name), file.Contents) << file.Name;
    const Strings record = Record(folder);
    // The product's folder and plugins were there already and are not recorded; doc and doc\pl
    // come in path order, and the files in package order.
    const Strings expected = {"[foldery programu]", folder + "doc\\", folder + "doc\\pl\\", "[pliki programu]",
                              folder + "a.txt", folder + "doc\\pl\\x.txt", folder + "doc\\y.txt", folder + "plugins\\p.dll"};
    ASSERT_GE(record.size(), expected.size());
    EXPECT_EQ(Strings(record.begin(), record.begin() + static_cast<long>(expected.size())), expected);

    // The uninstall runs here from the record itself, within this process.
    RecordBox box(record);
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "deinst.exe"));
    // plugins stays, empty, since the user made it; the doc folders went with their files.
    EXPECT_EQ(EntriesOf(folder), Strings{"plugins"});
    EXPECT_EQ(EntriesOf(folder + "plugins\\"), Strings{});
}

TEST_F(InstallationRun, FilesTheCheckUnpackedAreMovedTheOthersInflated) {
    package_.MasterRoot = word_;
    package_.Files = {PackageFile("a.txt", 0, "A z pakietu"), PackageFile("b.txt", 0, "B z pakietu"),
                      PackageFile("c.txt", 0, "C z pakietu")};
    unpackedFolder_ = scratch_ / "rozpakowane\\";
    MakeFolder(unpackedFolder_);
    // Different bytes from the package's: which ones arrive tells the way taken.
    WriteTextFile(unpackedFolder_ + "1.tmp", "A rozpakowany");
    WriteTextFile(unpackedFolder_ + "3.tmp", "C rozpakowany");
    // The third cannot be moved while it is held open: it is inflated instead.
    UniqueHandle held(CreateFileA((unpackedFolder_ + "3.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed) << (ui.failures.empty() ? "" : ui.failures[0]);

    const std::string folder = chosen_ + "\\" + word_ + "\\";
    // a.txt came by moving its unpacked file, b.txt had none and was inflated, and c.txt was
    // inflated because its unpacked file could not be moved.
    EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A rozpakowany");
    EXPECT_EQ(ReadTextFile(folder + "b.txt"), "B z pakietu");
    EXPECT_EQ(ReadTextFile(folder + "c.txt"), "C z pakietu");
    // A moved file is gone from the unpacked folder.
    EXPECT_FALSE(IsFile(unpackedFolder_ + "1.tmp"));
    // The log and the record as for files inflated from the package.
    EXPECT_EQ(Strings(ui.log.begin() + 1, ui.log.begin() + 4),
              (Strings{"Kopiowanie pliku a.txt .... OK", "Kopiowanie pliku b.txt .... OK",
                       "Kopiowanie pliku c.txt .... OK"}));
    const Strings record = Record(folder);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_NE(std::find(record.begin(), record.end(), folder + name), record.end()) << name;
}

TEST_F(InstallationRun, FilesShortcutsAndTheStartMenuFollowTheFlags) {
    package_.MasterRoot = word_ + "\\Vostrel";
    const std::string first = UniqueWord("app") + ".exe";
    std::string big;
    // 300000 bytes taking every value from 0 to 250 in turn; a large file's contents must come
    // through unchanged.
    for (unsigned i = 0; i < 300000; ++i) big += static_cast<char>((i * 7919u) % 251u);
    // Only files numbered 1 get a Start-menu link: 7 and -1 get none, and an empty file still gets
    // one.
    package_.Files = {PackageFile(first, 0, big), PackageFile("readme.txt", 1, "czytaj"), PackageFile("other.dat", 7, "x"),
                      PackageFile("minus.dat", -1, "y"), PackageFile("empty.txt", 1, "")};
    package_.ShortcutName = "";  // the desktop link is named after the first file
    RecordingUi ui;
    ASSERT_EQ(Run(ui, true, true), End::Completed);

    const std::string folder = chosen_ + "\\" + word_ + "\\Vostrel\\";
    const std::string desktop = SpecialFolderPath(CSIDL_DESKTOP);
    const std::string startFolder = SpecialFolderPath(CSIDL_PROGRAMS) + word_ + "\\Vostrel\\";
    // With no shortcut name, the desktop link is the first file's name with its extension changed
    // to .lnk.
    const std::string desktopLink = desktop + ChangeFileExt(first, ".lnk");
    // Listed here so the fixture's destructor removes them even when a check below fails.
    linksToRemove_ = {desktopLink};
    foldersToRemove_ = {SpecialFolderPath(CSIDL_PROGRAMS) + word_};

    const std::string unpacked = ReadTextFile(folder + first);
    EXPECT_EQ(unpacked.size(), big.size());
    EXPECT_TRUE(unpacked == big);  // not EXPECT_EQ: a diff of this size would not fit in memory
    EXPECT_EQ(ReadTextFile(folder + "readme.txt"), "czytaj");
    EXPECT_EQ(ReadTextFile(folder + "empty.txt"), "");
    EXPECT_EQ(ReadLink(desktopLink).path, folder + first);
    EXPECT_EQ(ReadLink(startFolder + "readme.lnk").path, folder + "readme.txt");
    EXPECT_EQ(ReadLink(startFolder + "empty.lnk").path, folder + "empty.txt");
    EXPECT_FALSE(IsFile(startFolder + "other.lnk"));
    EXPECT_FALSE(IsFile(startFolder + "minus.lnk"));
    // The first file is a program, so the registration shows its icon.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title, "DisplayIcon"), folder + first);

    EXPECT_EQ(ui.log, (Strings{"Tworzenie folderów .... OK", "Kopiowanie pliku " + first + " .... OK",
                               "Kopiowanie pliku readme.txt .... OK", "Kopiowanie pliku other.dat .... OK",
                               "Kopiowanie pliku minus.dat .... OK", "Kopiowanie pliku empty.txt .... OK",
                               "Wpisy w rejestrze .... OK", "Tworzenie skrótu na pulpicie .... OK",
                               "Tworzenie wpisów w menu Start .... OK", "Tworzę deinstalator .... OK",
                               "Rejestruję deinstalator .... OK",
                               "____________________________________to wszystko."}));
    const Strings record = Record(folder);
    const int registry = FindSectionHeader(record, kSectionRegistry);
    // Nine lines come before the registry header: one header, two folders, another header and five
    // files.
    ASSERT_EQ(registry, 9);
    EXPECT_EQ(Strings(record.begin(), record.begin() + registry),
              (Strings{"[foldery programu]", chosen_ + "\\" + word_ + "\\", folder, "[pliki programu]", folder + first,
                       folder + "readme.txt", folder + "other.dat", folder + "minus.dat", folder + "empty.txt"}));
    const Strings tail(record.begin() + registry, record.end());
    // The Start-menu folder the run made above the product's is recorded in a section of its own,
    // after the product's folder and its links.
    EXPECT_EQ(tail, (Strings{"[wpisy w rejestrze]", UninstallKey(package_.Title), "[skrót na pulpicie]", desktopLink,
                             "[folder menu Start]", startFolder, "[pliki menu Start]", startFolder + "readme.lnk",
                             startFolder + "empty.lnk", "[utworzone foldery menu Start]",
                             SpecialFolderPath(CSIDL_PROGRAMS) + word_ + "\\", "[komendy deinstalatora]"}));
}

TEST_F(InstallationRun, PlaceholdersAreReplacedInRegistryLinesAndCommandLists) {
    package_.MasterRoot = "Tarvelo";
    // A line is key, name and value joined by "="; a lone \n also ends a line, <system32> is
    // replaced, and <ROOT> in capitals is not.
    package_.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word_ + "=Path=<root>app.exe\r\n" +
                            "HKEY_CURRENT_USER\\Software\\" + word_ + "=Sys=<system32>x.dll<ROOT>\n";
    // Placeholders in the uninstaller's commands are replaced before they are recorded; the empty
    // line in the middle is kept.
    package_.UninstallCommands = "DEL | <root>created.txt\r\n\r\nopen | <system32>cmd.exe\r\n";
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    const std::string folder = chosen_ + "\\Tarvelo\\";
    const std::string key = "Software\\" + word_;
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "Path"), folder + "app.exe");
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "Sys"), std::string("C:\\windows\\system32\\x.dll<ROOT>"));
    const Strings record = Record(folder);
    // Two lines under one key give one entry, the key itself, followed by the product's
    // registration key.
    EXPECT_EQ(SectionEntries(record, kSectionRegistry),
              (Strings{"HKEY_CURRENT_USER\\" + key, UninstallKey(package_.Title)}));
    // Empty lines in the middle stay; the final line break adds none.
    EXPECT_EQ(SectionEntries(record, kSectionCommands),
              (Strings{"DEL | " + folder + "created.txt", "", "open | C:\\windows\\system32\\cmd.exe"}));
    // The final line break adds no empty entry after the last command.
    EXPECT_EQ(record.back(), "open | C:\\windows\\system32\\cmd.exe");
}

TEST_F(InstallationRun, CommandsAreLoggedAndAFailureDoesNotStopTheRun) {
    // Blanks around a command are trimmed before it is logged and run; an unknown command fails,
    // and the run goes on.
    package_.Commands = "  CREATE | <root>created.txt  \r\nbogus | <root>none.xyz\r\n";
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    const std::string folder = chosen_ + "\\";
    EXPECT_TRUE(IsFile(folder + "created.txt"));
    // Without files the folders step and the registry step come first, so the commands begin at
    // the third line.
    ASSERT_GE(ui.log.size(), 4u);
    EXPECT_EQ(ui.log[2], "Uruchamiam CREATE | " + folder + "created.txt .... OK");
    EXPECT_EQ(ui.log[3], "Uruchamiam bogus | " + folder + "none.xyz .... niepowodzenie");
    // A failed command does not keep the uninstaller from being written.
    EXPECT_TRUE(IsFile(Uninstaller(folder)));
}

TEST_F(InstallationRun, CancellingStopsAtTheNextCheckPoint) {
    struct Case {
        const char* name;
        std::string cancelAfter;
        End end;
        bool commandRan;  // its file stays: a command's effects are not undone
    };
    // A cancel after the folders step comes before the package is opened; a cancel after the last
    // command still undoes the files, but the command's file stays.
    const Case cases[] = {
        {"after the program folders", "Tworzenie folderów .... OK", End::CancelledBeforePackage, false},
        {"during the files", "Kopiowanie pliku b.txt .... OK", End::Cancelled, false},
        {"after the registry", "Wpisy w rejestrze .... OK", End::Cancelled, false},
        {"during the last command", "Uruchamiam CREATE | <root>created.txt .... OK", End::Cancelled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        const std::string folder = chosen_ + "\\";
        package_.Files = {PackageFile("a.txt", 0, "A"), PackageFile("b.txt", 0, "B"), PackageFile("c.txt", 0, "C")};
        package_.Commands = "CREATE | <root>created.txt";
        RecordingUi ui;
        // The expected line carries <root>, as the log does not, so it is replaced by the folder
        // before the comparison.
        ui.cancelWhen = CancelAfter(ReplaceAll(c.cancelAfter, "<root>", folder));
        EXPECT_EQ(Run(ui), c.end);
        // The line it stopped on, then what was undone, closed by the rollback's end.
        const Strings rest = LogFrom(ui.log, ReplaceAll(c.cancelAfter, "<root>", folder));
        ASSERT_GE(rest.size(), 2u);
        // Without a master root nothing was made before the package was opened.
        if (c.end == End::Cancelled) {
            EXPECT_EQ(rest[1], "Wycofywanie zmian instalacji:");
        }
        EXPECT_EQ(rest.back(), kNothingInstalled);
        EXPECT_EQ(ui.finished, std::vector<End>{c.end});
        // A run cancelled before the package never marks the page busy.
        const std::vector<bool> busy = c.end == End::Cancelled ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(ui.busyCalls, busy);
        for (const std::string name : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(IsFile(folder + name)) << name;
        EXPECT_EQ(IsFile(folder + "created.txt"), c.commandRan);
        // Nothing else is left in the folder, the uninstaller included.
        EXPECT_EQ(EntriesOf(folder), c.commandRan ? Strings{"created.txt"} : Strings{});
        // The bar runs back to nothing from where the run stopped.
        if (c.end == End::CancelledBeforePackage) {
            // Before the package is opened the bar is never moved.
            EXPECT_TRUE(ui.progress.empty());
        } else {
            ASSERT_FALSE(ui.progress.empty());
            EXPECT_EQ(ui.progress.back().first, 0);
        }
        EXPECT_FALSE(IsFile(Uninstaller(folder)));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title));
    }
}

// Notes the bar's positions told while a file's line is still open (its
// contents being unpacked), and how often the run asked about cancelling then.
class FileWatchingUi : public RecordingUi {
public:
    explicit FileWatchingUi(std::string openLine) : openLine_(std::move(openLine)) {}
    // Notes the position only while the file's open line is still the last line, i.e. before its
    // result has been appended.
    void Progress(int64_t done, int64_t total) override {
        RecordingUi::Progress(done, total);
        if (InsideFile()) inside.push_back(done);
    }
    // Relies on the open line matching the last log line exactly; once the result is appended the
    // line changes and the file counts as done.
    bool InsideFile() const { return !log.empty() && log.back() == openLine_; }
    std::vector<int64_t> inside;

private:
    std::string openLine_;
};

// Letters of a small alphabet: a large file that still deflates a little.
std::string LargeContents(size_t size) {
    std::string bytes(size, '\0');
    // A fixed seed gives the same bytes on every run; each byte takes one of 16 letters chosen by
    // bits 16 to 19 of the state.
    uint32_t state = 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = "abcdefghijklmnop"[(state >> 16) & 15];
    }
    return bytes;
}

TEST_F(InstallationRun, InsideALargeFileTheBarMovesAndACancelStopsTheFileAtOnce) {
    const std::string open = "Kopiowanie pliku duzy.bin .... ";
    // Ten megabytes between two one-byte files, so nearly the whole bar's length lies within one
    // file.
    package_.Files = {PackageFile("a.txt", 0, "A"), PackageFile("duzy.bin", 0, LargeContents(size_t(10) << 20)),
                      PackageFile("c.txt", 0, "C")};
    struct Case {
        const char* name;
        bool cancel;  // asked once the file has told its progress a few times
    };
    for (const Case& c : {Case{"to the end", false}, Case{"cancelled inside the file", true}}) {
        SCOPED_TRACE(c.name);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title);
        const std::string folder = chosen_ + "\\";
        FileWatchingUi ui(open);
        // Cancels once three positions have been told inside the big file, and never in the case
        // run to the end.
        ui.cancelWhen = [&](const Strings&) { return c.cancel && ui.InsideFile() && ui.inside.size() >= 3; };
        const End end = Run(ui);
        // The bar moves by the file's bytes while it is unpacked, between
        // where it stood before the file and where it stands after.
        ASSERT_GE(ui.inside.size(), 3u);
        // Each position inside the file is strictly beyond the one before.
        for (size_t i = 1; i < ui.inside.size(); ++i) EXPECT_GT(ui.inside[i], ui.inside[i - 1]) << i;
        const int64_t total = ui.progress.back().second;
        EXPECT_GT(ui.inside.front(), total / 20) << "past the first small file";
        if (!c.cancel) {
            EXPECT_EQ(end, End::Completed);
            // At least eight reports inside the file, and the last of them below 98% of the total:
            // the rest of the bar comes after the file's line closes.
            EXPECT_GE(ui.inside.size(), 8u);
            EXPECT_LT(ui.inside.back(), total * 98 / 100);
            EXPECT_EQ(ReadTextFile(folder + "duzy.bin").size(), size_t(10) << 20);
            continue;
        }
        EXPECT_EQ(end, End::Cancelled);
        // The cancel is asked right after the third position and the file stops at once, with no
        // fourth report.
        EXPECT_EQ(ui.inside.size(), 3u) << "the file went on after the cancel";
        // The file's line has no result; the rollback follows it.
        const auto line = std::find(ui.log.begin(), ui.log.end(), open);
        ASSERT_NE(line, ui.log.end());
        EXPECT_EQ(ui.log.back(), "____________________________________nic nie zostało zainstalowane.");
        EXPECT_EQ(ui.finished, std::vector<End>{End::Cancelled});
        EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false}));
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when a failure exists.
        EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
        EXPECT_FALSE(IsFile(folder + "a.txt")) << "the file before is rolled back";
        EXPECT_FALSE(IsFile(folder + "duzy.bin")) << "the half-written file stayed";
        EXPECT_FALSE(IsFile(folder + "c.txt"));
        EXPECT_FALSE(IsFile(Uninstaller(folder)));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title));
        EXPECT_EQ(ui.progress.back().first, 0) << "the bar runs back to its start";
    }
}

TEST_F(InstallationRun, AMasterRootFolderThatCannotBeCreatedEndsBeforeThePackage) {
    struct Case {
        const char* name;
        std::string occupied;  // a file that stands where a folder should go
        std::string failed;
        bool throwOnFolder;
    };
    const Case cases[] = {
        {"first level", "Tarvelo", "Tarvelo\\", false},
        {"second level, reported by throwing", "Tarvelo\\Vostrel", "Tarvelo\\Vostrel\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        // For the second level, Tarvelo must be a real folder for the file to stand inside it.
        if (c.occupied.find('\\') != std::string::npos) MakeFolder(chosen_ + "\\Tarvelo");
        WriteTextFile(chosen_ + "\\" + c.occupied, "in the way");
        package_.MasterRoot = "Tarvelo\\Vostrel";
        package_.Files = {PackageFile("a.txt", 0, "A")};
        RecordingUi ui;
        ui.throwOnFolder = c.throwOnFolder;
        EXPECT_EQ(Run(ui), End::MasterRootFolderFailed);
        EXPECT_EQ(ui.folderFailures, Strings{chosen_ + "\\" + c.failed});
        // The folders step stays open, with no result, no rollback and no closing line.
        EXPECT_EQ(ui.log, Strings{"Tworzenie folderów .... "});
        // Failing before the package, the run neither calls RunFinished nor marks the page busy.
        EXPECT_TRUE(ui.finished.empty());
        EXPECT_TRUE(ui.busyCalls.empty());
    }
}

TEST_F(InstallationRun, AStartMenuFolderThatCannotBeCreatedEndsTheRun) {
    const std::string programs = SpecialFolderPath(CSIDL_PROGRAMS);
    ASSERT_FALSE(programs.empty());
    // A file with the product's Start-menu name keeps the folder from being made.
    WriteTextFile(programs + word_, "in the way");
    // The blocking file is removed by the fixture's destructor through its list of links.
    linksToRemove_ = {programs + word_};
    package_.MasterRoot = word_ + "\\Vostrel";
    package_.Files = {PackageFile("a.txt", 1, "A")};
    for (bool throwOnFolder : {false, true}) {
        SCOPED_TRACE(throwOnFolder);
        RecordingUi ui;
        ui.throwOnFolder = throwOnFolder;
        EXPECT_EQ(Run(ui, false, true), End::StartMenuFolderFailed);
        EXPECT_EQ(ui.folderFailures, Strings{programs + word_ + "\\"});
        EXPECT_EQ(LogFrom(ui.log, "Tworzenie wpisów w menu Start .... ").size(), 7u);  // 4 steps undone
        EXPECT_EQ(ui.log.back(), kNothingInstalled);
        EXPECT_EQ(ui.finished, std::vector<End>{End::StartMenuFolderFailed});
        EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false}));
        // The run undid what it made; it can be started again.
        EXPECT_FALSE(IsFolder(chosen_ + "\\" + word_));
        // The user's file in the way is left as it was.
        EXPECT_EQ(ReadTextFile(programs + word_), "in the way");
    }
}

TEST_F(InstallationRun, AFileThatCannotBeWrittenStopsTheRunWithAMessageNamingIt) {
    struct Case {
        const char* name;
        std::string fileName;
        std::string mentioned;  // in the message
    };
    // Each name the run refuses is quoted in „ ”; "held" is a file standing where a folder is
    // needed, and "taken" is a folder standing where a file would go.
    const Case cases[] = {
        {"empty name", "", "„”"},
        {"dot", ".", "„.”"},
        {"dot dot", "..", "„..”"},
        {"parent folder", "..\\evil.txt", "„..\\evil.txt”"},
        {"forward slash", "../evil.txt", "„../evil.txt”"},
        {"drive", "C:evil.txt", "„C:evil.txt”"},
        {"stream", "good.txt:evil", "„good.txt:evil”"},
        {"a file where a folder is needed", "held\\evil.txt", "Nie mogę utworzyć folderu " + chosen_ + "\\held: w tym miejscu jest plik"},
        {"device with an extension", "nul.txt", "„nul.txt”"},
        {"device", "CON", "„CON”"},
        {"trailing dot", "after.txt.", "„after.txt.”"},
        {"trailing blank", "after.txt ", "„after.txt ”"},
        {"a folder stands in the way", "taken", "taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        MakeFolder(chosen_ + "\\sub");
        MakeFolder(chosen_ + "\\taken");
        WriteTextFile(chosen_ + "\\held", "the user's own");
        // good.txt is written before the bad file and must be removed by the rollback; after.txt
        // is never reached.
        package_.Files = {PackageFile("good.txt", 1, "G"), PackageFile(c.fileName, 1, "EVIL"), PackageFile("after.txt", 0, "A")};
        RecordingUi ui;
        EXPECT_EQ(Run(ui, false, false), End::Failed);
        ASSERT_EQ(ui.failures.size(), 1u);
        EXPECT_NE(ui.failures[0].find(c.mentioned), std::string::npos) << ui.failures[0];
        // From the bad file's open line: the rollback, the removal of good.txt and the closing
        // line follow it.
        const Strings rest = LogFrom(ui.log, "Kopiowanie pliku " + c.fileName + " .... ");
        ASSERT_GE(rest.size(), 4u);
        // The line before the closing one removes good.txt, the only file written before the
        // failure.
        EXPECT_EQ(rest[rest.size() - 2], "Usuwanie pliku " + chosen_ + "\\good.txt .... OK");
        EXPECT_EQ(ui.log.back(), kNothingInstalled);
        EXPECT_EQ(ui.finished, std::vector<End>{End::Failed});
        EXPECT_EQ(ui.busyCalls.back(), false);
        EXPECT_FALSE(IsFile(chosen_ + "\\good.txt"));
        EXPECT_FALSE(IsFile(chosen_ + "\\after.txt"));
        // Neither a name with a step up nor one through the sub folder wrote anything outside the
        // file's own place.
        EXPECT_FALSE(IsFile(scratch_ / "evil.txt"));
        EXPECT_FALSE(IsFile(chosen_ + "\\sub\\evil.txt"));
        EXPECT_FALSE(IsFile(chosen_ + "\\deinst.exe"));
        // The user's file where the folder was wanted is not touched.
        EXPECT_EQ(ReadTextFile(chosen_ + "\\held"), "the user's own");
    }
}

// Before its first change the run names the running programs that hold the
// files it will replace (those there already, and the uninstaller); the
// answer stops it with nothing changed, looks again, or has them closed.
TEST_F(InstallationRun, ProgramsHoldingFilesToReplaceAreNamedBeforeAnythingChanges) {
    using Answer = THeldFilesAnswer;
    // Names the fake gives for the programs holding files.
    const Strings holders{"Edytor", "Przeglądarka zdjęć"};
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        End end;
        // Retry looks the holders up a second time, while CloseThem looks once and closes once;
        // Stop looks once and closes nothing.
        int lookups, closes;
    } cases[] = {
        {"stopped", {Answer::Stop}, End::FilesHeld, 1, 0},
        {"closed by the user", {Answer::Retry}, End::Completed, 2, 0},
        {"asked to close", {Answer::CloseThem}, End::Completed, 1, 1},
    };
    package_.MasterRoot = "Tarvelo";
    const std::string folder = chosen_ + "\\Tarvelo\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        package_.Files = {PackageFile("a.txt", 0, "A1"), PackageFile("b.txt", 0, "B1")};
        {
            FakeFileHolders fake({holders});
            RecordingUi first;
            ASSERT_EQ(Run(first), End::Completed);
            EXPECT_TRUE(fake.sessions.empty()) << "a new folder holds nothing to replace";
        }
        package_.Files = {PackageFile("a.txt", 0, "A2"), PackageFile("b.txt", 0, "B2"), PackageFile("c.txt", 0, "C2")};
        FakeFileHolders fake({holders});
        RecordingUi ui;
        ui.held.answers = c.answers;
        EXPECT_EQ(Run(ui), c.end);
        ASSERT_EQ(fake.sessions.size(), 1u);
        // The files to be replaced are the two already installed and the uninstaller; the new
        // c.txt is not among them.
        EXPECT_EQ(fake.sessions[0], (Strings{folder + "a.txt", folder + "b.txt", folder + "deinst.exe"}));
        // The user is asked once, with the names of the holding programs.
        EXPECT_EQ(ui.held.asked, std::vector<Strings>{holders});
        EXPECT_EQ(fake.lookups, c.lookups);
        EXPECT_EQ(fake.closes, c.closes);
        const bool stopped = c.end == End::FilesHeld;
        // A stopped run leaves the earlier contents and makes no new file.
        EXPECT_EQ(ReadTextFile(folder + "a.txt"), stopped ? "A1" : "A2");
        EXPECT_EQ(IsFile(folder + "c.txt"), !stopped);
        EXPECT_EQ(ui.finished, stopped ? std::vector<End>{} : std::vector<End>{End::Completed})
            << "a stopped run can start again";
        if (stopped) {
            // Stopped before its first step, the run has logged nothing.
            EXPECT_EQ(ui.log, Strings{});
        }
    }
}

// A file a running program still holds when its turn comes (one the user did
// not close) is written beside it and put in its place at the next start of
// the system; the run goes on and says so on the file's line.
TEST_F(InstallationRun, AFileStillHeldIsReplacedAtTheNextStart) {
    struct Case {
        const char* held;
        std::string line;  // the held file's log line
        DWORD sharing;     // what the holder lets others do
    } cases[] = {
        {"b.txt", "Kopiowanie pliku b.txt .... plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu komputera", 0},
        {"deinst.exe", "Tworzę deinstalator .... plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu komputera",
         0},
        // Writable, but it cannot be moved aside: written over, it could not be
        // put back should the run fail.
        {"b.txt", "Kopiowanie pliku b.txt .... plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu komputera",
         FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    package_.MasterRoot = "Tarvelo";
    const std::string folder = chosen_ + "\\Tarvelo\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        RemoveTreeQuietly(chosen_);
        MakeFolder(chosen_);
        package_.Files = {PackageFile("a.txt", 0, "A1"), PackageFile("b.txt", 0, "B1")};
        RecordingUi first;
        ASSERT_EQ(Run(first), End::Completed);
        // The replacement is written beside the held file under this name.
        const std::string target = folder + c.held, beside = target + ".~dvunew";
        const std::string before = ReadTextFile(target);

        package_.Files = {PackageFile("a.txt", 0, "A2"), PackageFile("b.txt", 0, "B2"), PackageFile("c.txt", 0, "C2")};
        RecordingUi ui;
        {
            // The hold ends with the block, so the checks below can read the file.
            LockedFile held(target, c.sharing);
            ASSERT_TRUE(held.Locked());
            EXPECT_EQ(Run(ui), End::Completed);
        }
        EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), c.line), ui.log.end());
        const std::vector<std::pair<std::string, TStepOutcome>> scheduled{{c.line, TStepOutcome::Scheduled}};
        // StepFinished is called once in the whole run, for the held file's line, with the
        // Scheduled outcome.
        EXPECT_EQ(ui.outcomes, scheduled);
        EXPECT_EQ(ui.finished, std::vector<End>{End::Completed});
        EXPECT_EQ(ReadTextFile(target), before) << "the held file itself stays until the restart";
        EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A2");
        // For b.txt the file beside holds the new contents; for the uninstaller, the file beside
        // carries a record listing all three files.
        if (std::string(c.held) == "b.txt")
            EXPECT_EQ(ReadTextFile(beside), "B2");
        else
            EXPECT_EQ(SectionEntries(SplitRecordText(ReadUninstallerFile(beside).Record), kSectionProgramFiles),
                      (Strings{folder + "a.txt", folder + "b.txt", folder + "c.txt"}));
        // The system's list of renames due at the next start must move the file beside over the
        // target, replacing it.
        const std::vector<PendingRename> renames = PendingRenames();
        const int at = PendingRenameOf(renames, beside);
        ASSERT_GE(at, 0) << "no replacement asked of the next start";
        EXPECT_EQ(renames[static_cast<size_t>(at)].to, target);
        EXPECT_TRUE(renames[static_cast<size_t>(at)].replace);
    }
}

TEST_F(InstallationRun, AReinstallsUninstallerRemovesWhatEitherMadeAndNothingTheUserAdded) {
    package_.MasterRoot = "Tarvelo\\Vostrel";
    package_.Files = {PackageFile("a.txt", 0, "A1"), PackageFile("old.txt", 0, "O")};
    RecordingUi first;
    ASSERT_EQ(Run(first), End::Completed);
    const std::string folder = chosen_ + "\\Tarvelo\\Vostrel\\";
    WriteTextFile(folder + "mine.txt", "the user's own");

    package_.Files = {PackageFile("a.txt", 0, "A2"), PackageFile("new.txt", 0, "N")};
    RecordingUi second;
    ASSERT_EQ(Run(second), End::Completed);
    EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A2");
    const Strings record = Record(folder);
    // The second run found both folders already there, so only the first run's folders are in the
    // record.
    EXPECT_EQ(SectionEntries(record, kSectionProgramFolders),
              (Strings{chosen_ + "\\Tarvelo\\", folder}));  // made by the first run only
    // The second run's files first, then the earlier run's file it did not write again.
    EXPECT_EQ(SectionEntries(record, kSectionProgramFiles),
              (Strings{folder + "a.txt", folder + "new.txt", folder + "old.txt"}));

    RecordBox box(record);
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "deinst.exe"));
    for (const char* name : {"a.txt", "old.txt", "new.txt"}) EXPECT_FALSE(IsFile(folder + name)) << name;
    // The user's file is in no record and stays.
    EXPECT_EQ(ReadTextFile(folder + "mine.txt"), "the user's own");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title));
}

TEST_F(InstallationRun, AReinstallRemovesWhatTheFirstInstallationWouldHaveRemoved) {
    const std::string key = "Software\\" + word_;
    package_.RegistryText = "HKEY_CURRENT_USER\\" + key + "\\Product=a=1\r\n"
                            "HKEY_CURRENT_USER\\" + key + "=added=1\r\n";
    // The outer key exists before any run, so it is not the run's to remove, though a value is
    // added to it.
    SetRegString(HKEY_CURRENT_USER, key, "kept", "0");  // the outer key existed before
    const std::string folder = chosen_ + "\\";
    // A subkey the line makes is recorded as a key, a value added to an existing key as key=name,
    // and then the registration key.
    const Strings expected{"HKEY_CURRENT_USER\\" + key + "\\Product", "HKEY_CURRENT_USER\\" + key + "=added",
                           UninstallKey(package_.Title)};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        RecordingUi ui;
        ASSERT_EQ(Run(ui), End::Completed);  // every run has an ownership of its own, as a new process
        EXPECT_EQ(SectionEntries(Record(folder), kSectionRegistry), expected);
    }
    // The uninstaller of the second installation takes away what either made,
    // and nothing that was there before.
    RecordBox box(Record(folder));
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "deinst.exe"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key + "\\Product"));
    // The value added is removed, the value that was there before stays.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "added"), std::nullopt);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "kept"), std::optional<std::string>("0"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title));
}

// The keys above a line's key and the Start-menu folders above the product's
// that the run made are recorded, so that its uninstaller takes them away once
// they are empty; what was there before is neither recorded nor removed.
TEST_F(InstallationRun, KeysAndStartFoldersTheRunMadeGoAgainWithItsUninstall) {
    const std::string key = "Software\\" + word_;
    const std::string user = "HKEY_CURRENT_USER\\";
    // Both lines lie below A, two and one levels down.
    package_.RegistryText = user + key + "\\A\\B\\C=v=1\r\n" + user + key + "\\A\\D=v=1\r\n";
    package_.MasterRoot = word_ + "\\Vostrel";
    package_.Files = {PackageFile("a.txt", 1, "A")};
    const std::string programs = SpecialFolderPath(CSIDL_PROGRAMS);
    foldersToRemove_ = {programs + word_};
    RecordingUi ui;
    ASSERT_EQ(Run(ui, false, true), End::Completed);
    const std::string folder = chosen_ + "\\" + word_ + "\\Vostrel\\";
    const Strings record = Record(folder);
    // Keys the run made above its lines' keys: word_, A and A\B; C and D are the lines' own keys
    // and are recorded in the registry section instead.
    EXPECT_EQ(SectionEntries(record, kSectionCreatedKeys), (Strings{user + key, user + key + "\\A", user + key + "\\A\\B"}));
    // Only the outer Start-menu folder, the one above the product's, is recorded here.
    EXPECT_EQ(SectionEntries(record, kSectionCreatedStartFolders), (Strings{programs + word_ + "\\"}));
    ASSERT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key + "\\A\\D"));

    RecordBox box(record);
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "deinst.exe"));
    // The whole key the run made goes, while Software, there before, stays.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_FALSE(IsFolder(programs + word_));
    // The product's folders are gone and the chosen folder stays.
    EXPECT_FALSE(IsFolder(chosen_ + "\\" + word_));
    EXPECT_TRUE(IsFolder(chosen_));
}

TEST_F(InstallationRun, TheRegisteredIconIsTheFirstFileOnlyWhenItIsAProgram) {
    const struct {
        const char* first;
        bool isIcon;
    } cases[] = {{"zolw.txt", false}, {"Vostrel.EXE", true}, {"exe", false}, {"app.exe.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        package_.Files = {PackageFile(c.first, 0, "x"), PackageFile("b.exe", 0, "y")};
        RecordingUi ui;
        ASSERT_EQ(Run(ui), End::Completed);
        const std::string folder = chosen_ + "\\";
        EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kUninstallListKey + package_.Title, "DisplayIcon"),
                  folder + (c.isIcon ? c.first : "deinst.exe"));
    }
}

TEST_F(InstallationRun, WithoutATitleOnlyTheRegistrationValuesAreRecorded) {
    // With an empty title the registration values go into the uninstall list key itself.
    package_.Title = "";
    package_.Files = {PackageFile("a.txt", 0, "A")};
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    // Each value of the list is recorded as the key followed by "=" and the value's name.
    const std::string list = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall=";
    const Strings names = {"DisplayName",     "DisplayIcon",   "UninstallString", "QuietUninstallString",
                           "InstallLocation", "EstimatedSize", "NoModify",        "NoRepair",
                           "InstallDate"};
    Strings entries;
    for (const std::string& name : names) entries.push_back(list + name);
    EXPECT_EQ(SectionEntries(Record(chosen_ + "\\"), kSectionRegistry), entries);
    // Opened with full access so that the values can be deleted below.
    UniqueRegKey uninstallList;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallListKey.c_str(), 0, KEY_ALL_ACCESS, uninstallList.Receive()),
              ERROR_SUCCESS);
    for (const std::string& name : names)
        EXPECT_EQ(RegQueryValueExA(uninstallList.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS)
            << name;
    // The uninstaller takes each of them away again, and nothing else of the list.
    RecordBox box(Record(chosen_ + "\\"));
    ExecuteUninstall(package_.Title, box, 0, chosen_ + "\\deinst.exe");
    for (const std::string& name : names) {
        EXPECT_EQ(RegQueryValueExA(uninstallList.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr),
                  ERROR_FILE_NOT_FOUND)
            << name;
        // Deleted again by hand, so that a failed uninstall does not leave values in the list of
        // installed programs.
        RegDeleteValueA(uninstallList.Get(), name.c_str());
    }
}

// Today's local date as YYYYMMDD, the form InstallDate is expected in.
std::string TodayText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

TEST_F(InstallationRun, TheRegistrationTellsFolderSizeDateAndThatOnlyRemovalIsOffered) {
    package_.MasterRoot = word_ + "\\Vostrel";
    // 1 byte, exactly 2 KB and one byte past 3 KB: each rounding shows in the sum.
    package_.Files = {PackageFile("a.txt", 0, "A"), PackageFile("b.dat", 0, std::string(2048, 'b')),
                      PackageFile("c.dat", 0, std::string(3073, 'c'))};
    RecordingUi ui;
    // The date is read before and after the run, so a run across midnight still passes.
    const std::string before = TodayText();
    ASSERT_EQ(Run(ui), End::Completed);
    const std::string after = TodayText();
    const std::string folder = chosen_ + "\\" + word_ + "\\Vostrel";
    const std::string key = kUninstallListKey + package_.Title;

    // EstimatedSize is the sum in kilobytes, rounded up, of the files and the uninstaller: the
    // 5122 bytes of the files alone would give (5122 + 1023) / 1024 = 6.
    const uint64_t bytes = 1 + 2048 + 3073 + ReadTextFile(Uninstaller(folder + "\\")).size();
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "InstallLocation"), folder);
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, key, "EstimatedSize"), std::optional<DWORD>((bytes + 1023) / 1024));
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, key, "NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, key, "NoRepair"), std::optional<DWORD>(1));
    const std::optional<std::string> date = RegString(HKEY_LOCAL_MACHINE, key, "InstallDate");
    ASSERT_TRUE(date.has_value());
    EXPECT_TRUE(*date == before || *date == after) << *date;

    // Step by step to full, and full only at the end.
    ASSERT_FALSE(ui.progress.empty());
    // Every report carries the same total, none goes back, and only the last reaches the total.
    for (size_t i = 0; i < ui.progress.size(); ++i) {
        EXPECT_EQ(ui.progress[i].second, ui.progress.back().second);
        if (i > 0) {
            EXPECT_GE(ui.progress[i].first, ui.progress[i - 1].first) << i;
        }
        if (i + 1 < ui.progress.size()) {
            EXPECT_LT(ui.progress[i].first, ui.progress[i].second) << i;
        }
    }
    EXPECT_EQ(ui.progress.back().first, ui.progress.back().second);
    // Three files and at least three more steps, each with a report of its own.
    EXPECT_GE(ui.progress.size(), 3u + 3u) << "one report a file and one a step";

    // The key goes with everything in it.
    RecordBox box(Record(folder + "\\"));
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "\\deinst.exe"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, key));
}

// The designer's "Wersja" and "Wydawca" are registry lines into the product's
// own entry: the registration writes around them and its removal takes them.
TEST_F(InstallationRun, VersionAndPublisherLinesStandInTheRegistrationAndGoWithIt) {
    const std::string key = kUninstallListKey + package_.Title;
    const std::string entry = "HKEY_LOCAL_MACHINE\\" + key;
    package_.Files = {PackageFile("zolw.txt", 0, "A")};
    // Both lines write into the product's own registration key.
    package_.RegistryText = entry + "=DisplayVersion=2.1.0\r\n" + entry + "=Publisher=Żółw Sp. z o.o.\r\n";
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    const std::string folder = chosen_ + "\\";
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayVersion"), std::optional<std::string>("2.1.0"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "Publisher"), std::optional<std::string>("Żółw Sp. z o.o."));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayName"), std::optional<std::string>(package_.Title));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayIcon"), std::optional<std::string>(folder + "deinst.exe"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "UninstallString"),
              std::optional<std::string>("\"" + folder + "deinst.exe\""));

    // Every step of the removal succeeds: the key is named once.
    RecordBox box(Record(folder));
    ASSERT_TRUE(ExecuteUninstall(package_.Title, box, 0, folder + "deinst.exe"));
    for (const std::string& line : box.lines) EXPECT_EQ(line.find(kStepFailedText), std::string::npos) << line;
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, key));
    // The product's file is removed along with the key.
    EXPECT_FALSE(FileExists(folder + "zolw.txt"));
}

TEST_F(InstallationRun, AnInstallerSignedAfterItWasBuiltLeavesAnUnsignedUninstaller) {
    const PeLayout layout;
    const std::string bare = PeImageBytes(layout);
    package_.Files = {PackageFile("a.txt", 0, "A")};
    // The installer is replaced by a signed copy before the payload is read, as signing after
    // building would do.
    signProgram_ = [&](const std::string& installer) { return SignedCopy(installer, layout); };
    bareProgram_ = bare;
    RecordingUi ui;
    ASSERT_EQ(Run(ui), End::Completed);
    const std::string folder = chosen_ + "\\";
    EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A");
    const std::string uninstaller = Uninstaller(folder);
    // The uninstaller's program is the unsigned form of the image, not the signed installer.
    EXPECT_EQ(BareProgramBytes(uninstaller), UnsignedProgram(bare, layout));
    EXPECT_EQ(ReadUninstallerFile(uninstaller).Title, package_.Title);
}

}  // namespace
}  // namespace devudo::test
