// The runtime environment's start-up and exit work on real folders: a scratch
// folder stands in for the application-data folder and for the folder of the
// executable.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "app/startup/EnvironmentExit.h"
#include "common/Errors.h"
#include "environment/RuntimeEnvironment.h"
#include "shell/SpecialFolders.h"
#include "support/ShellTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

// The names in a folder as the file system keeps them (letter case included).
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    // The folder must end in a backslash, because "*" is appended directly: appData_ ends in
    // "AppData\", so the pattern becomes "…\AppData\*". A folder that is missing gives
    // INVALID_HANDLE_VALUE and an empty list.
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = entry.cFileName;
        // FindFirstFileA also reports the "." and ".." entries, which would make every expected
        // list longer.
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    // The sort is byte-wise, so capitals come first. "TEMP" sorts before "inst Tarvelo
    // Vostrel.props" because 'T' (0x54) is less than 'i' (0x69). Each expected Names list is
    // written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

class RuntimeEnvironmentWork : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(appData_);
        MakeFolder(bin_);
    }
    // An environment whose application-data folder is the given one.
    std::unique_ptr<TRuntimeEnvironment> Environment(const std::string& appData) {
        // The lambda captures the folder by value and becomes the environment's application-data
        // lookup. The fallback cases and the tests that pass "" feed their own value through it.
        return std::make_unique<TRuntimeEnvironment>([appData] { return appData; });
    }

    // scratch_ must be declared before appData_ and bin_. Members are initialised in declaration
    // order, and both of those paths are built with scratch_ /.
    ScratchDir scratch_;
    const std::string appData_ = scratch_ / "AppData\\";
    const std::string bin_ = scratch_ / "bin\\";
};

TEST_F(RuntimeEnvironmentWork, FirstRunMakesTheDataFolderItsTempAndAnEmptyPropertyFile) {
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "inst Tarvelo Vostrel.exe");
    // The folder name is the executable's title, lower-cased, under "Tarvelo\". For example, "inst
    // Tarvelo Vostrel.exe" gives "inst tarvelo vostrel", while the property file keeps the
    // original letter case.
    const std::string dataDir = appData_ + "Tarvelo\\inst tarvelo vostrel\\";
    EXPECT_EQ(environment->ProgramDir(), bin_);
    EXPECT_EQ(environment->DataDir(), dataDir);
    EXPECT_EQ(environment->TempDir(), dataDir + "TEMP\\");
    EXPECT_EQ(environment->PropsFileName(), dataDir + "inst Tarvelo Vostrel.props");
    EXPECT_TRUE(environment->UsesDataFolder());
    EXPECT_TRUE(IsFolder(dataDir + "TEMP"));
    EXPECT_EQ(environment->AppProps().Count(), 0);
    EXPECT_EQ(environment->AppProps().Separator, '\r');
    // The store lives only in memory until ShutDown writes it, so a run that never shuts down
    // leaves no property file.
    EXPECT_FALSE(IsFile(environment->PropsFileName())) << "written at exit, not before";

    environment->ShutDown();
    EXPECT_EQ(Entries(appData_), Names{"Tarvelo"});
    EXPECT_EQ(Entries(appData_ + "Tarvelo\\"), Names{"inst tarvelo vostrel"});
    // Byte-wise sorting puts "TEMP" before the property file. The file is empty because the store
    // held no pairs.
    EXPECT_EQ(Entries(dataDir), (Names{"TEMP", "inst Tarvelo Vostrel.props"}));
    EXPECT_EQ(ReadTextFile(dataDir + "inst Tarvelo Vostrel.props"), "");
    EXPECT_EQ(Entries(dataDir + "TEMP\\"), Names{});
    EXPECT_EQ(Entries(bin_), Names{}) << "nothing beside the executable";
}

TEST_F(RuntimeEnvironmentWork, TitleIsTheExeNameUpToItsFirstDotInLowerCase) {
    const struct {
        const char* exe;
        const char* folder;
        const char* props;
    } cases[] = {
        {"deinst.exe", "deinst", "deinst.props"},
        {"DEVUDO.EXE", "Devudo", "DEVUDO.props"},
        {"inst a.b.exe", "inst a", "inst a.b.props"},
        {"bez kropki", "bez kropki", "bez kropki.props"},
    };
    // Each case uses a new environment in the same AppData folder. None is shut down, so only the
    // derived names are checked, not the files.
    for (const auto& c : cases) {
        auto environment = Environment(appData_);
        environment->StartUp(bin_ + c.exe);
        EXPECT_EQ(environment->DataDir(), appData_ + "Tarvelo\\" + c.folder + "\\") << c.exe;
        EXPECT_EQ(environment->PropsFileName(), environment->DataDir() + c.props) << c.exe;
    }
}

TEST_F(RuntimeEnvironmentWork, ExesDifferingAfterTheFirstDotShareAFolderButNotAPropertyFile) {
    WriteTextFile(appData_ + "dummy", "");
    auto first = Environment(appData_);
    auto second = Environment(appData_);
    // "inst a.b.exe" and "inst a.c.exe" cut at the first dot to the same folder "inst a". Their
    // property files drop only the last extension, giving "inst a.b.props" and "inst a.c.props".
    first->StartUp(bin_ + "inst a.b.exe");
    second->StartUp(bin_ + "inst a.c.exe");
    EXPECT_EQ(first->DataDir(), second->DataDir());
    EXPECT_NE(first->PropsFileName(), second->PropsFileName());
    first->AppProps().SetValue("kto", "b");
    second->AppProps().SetValue("kto", "c");
    first->ShutDown();
    second->ShutDown();
    EXPECT_EQ(Entries(appData_ + "Tarvelo\\inst a\\"), (Names{"TEMP", "inst a.b.props", "inst a.c.props"}));
    // Each pair is written as key=value followed by a single CR.
    EXPECT_EQ(ReadTextFile(first->PropsFileName()), "kto=b\r");
    EXPECT_EQ(ReadTextFile(second->PropsFileName()), "kto=c\r");
}

TEST_F(RuntimeEnvironmentWork, PropertyFileIsLoadedAndWrittenBackWithASingleCrAfterEachPair) {
    const std::string dataDir = appData_ + "Tarvelo\\devudo\\";
    MakeFolder(appData_ + "Tarvelo");
    MakeFolder(dataDir);
    // The file on disk uses CRLF and has no final break; it must still load as two pairs.
    WriteTextFile(dataDir + "devudo.props", "a=1\r\nb=2");
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "devudo.exe");
    ASSERT_EQ(environment->AppProps().Count(), 2);
    EXPECT_EQ(environment->AppProps().Value("a"), "1");
    EXPECT_EQ(environment->AppProps().Value("b"), "2");
    environment->ShutDown();
    // Writing back normalises the form: "a=1\r\nb=2" becomes "a=1\rb=2\r", with exactly one CR
    // after each pair.
    EXPECT_EQ(ReadTextFile(dataDir + "devudo.props"), "a=1\rb=2\r");
    // After ShutDown the store is gone, and asking for it throws instead of handing back stale
    // values.
    EXPECT_THROW(environment->AppProps(), Exception) << "the store is discarded at exit";
}

TEST_F(RuntimeEnvironmentWork, LaterRunsReuseTheFoldersAndTheFile) {
    // Run 1 makes TEMP and finds no pairs. Run 2 finds the folder already there and one pair.
    // Count therefore goes 0, then 1, and CreatedTempDir goes true, then false.
    for (int run = 1; run <= 2; ++run) {
        auto environment = Environment(appData_);
        environment->StartUp(bin_ + "devudo.exe");
        EXPECT_EQ(environment->AppProps().Count(), run - 1) << run;
        EXPECT_EQ(environment->CreatedTempDir(), run == 1);
        environment->AppProps().SetValue("run", std::to_string(run));
        environment->ShutDown();
    }
    // Only run=2 remains, because the second run's SetValue replaced the value stored by the
    // first.
    EXPECT_EQ(ReadTextFile(appData_ + "Tarvelo\\devudo\\devudo.props"), "run=2\r");
}

// Each case spoils the application-data side in its own way. The environment must then fall back
// to the executable's folder.
struct FallbackCase {
    const char* name;
    // Prepares the scratch application-data folder; returns the folder the
    // lookup gives.
    std::string (*prepare)(const std::string& appData);
};
// ctest lists a case by its name rather than by its bytes.
void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class RuntimeEnvironmentFallback : public RuntimeEnvironmentWork, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(RuntimeEnvironmentFallback, PutsTempAndThePropertyFileBesideTheExe) {
    const std::string appData = GetParam().prepare(appData_);
    auto environment = Environment(appData);
    environment->StartUp(bin_ + "inst X.exe");
    // On fallback the data folder is bin_ itself, and TEMP and the property file go beside the
    // executable.
    EXPECT_EQ(environment->DataDir(), bin_);
    EXPECT_FALSE(environment->UsesDataFolder());
    EXPECT_EQ(environment->TempDir(), bin_ + "TEMP\\");
    EXPECT_EQ(environment->PropsFileName(), bin_ + "inst X.props");
    environment->AppProps().SetValue("k", "v");
    environment->ShutDown();
    EXPECT_EQ(Entries(bin_), (Names{"TEMP", "inst X.props"}));
    EXPECT_EQ(ReadTextFile(bin_ + "inst X.props"), "k=v\r");
}

// Four cases are listed. The last lambda names each instance after FallbackCase::name.
INSTANTIATE_TEST_SUITE_P(
    RuntimeFallbackCases, RuntimeEnvironmentFallback,
    ::testing::Values(FallbackCase{"NoAppDataFolder", [](const std::string&) { return std::string(); }},
                      FallbackCase{"AppDataParentMissing", [](const std::string& a) { return a + "brak\\AppData\\"; }},
                      FallbackCase{"MakerFolderIsAFile",
                                   [](const std::string& a) {
                                       // A plain file named "Tarvelo" occupies the name the maker
                                       // folder needs.
                                       WriteTextFile(a + "Tarvelo", "");
                                       return a;
                                   }},
                      FallbackCase{"DataFolderIsAFile",
                                   [](const std::string& a) {
                                       MakeFolder(a + "Tarvelo");
                                       // "inst x" is the lower-cased title of "inst X.exe", so
                                       // this file takes the exact data-folder name.
                                       WriteTextFile(a + "Tarvelo\\inst x", "");
                                       return a;
                                   }}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// NewAppData does not exist, but its parent does, and start-up creates it. In the
// AppDataParentMissing case two levels are missing, and the environment falls back instead.
TEST_F(RuntimeEnvironmentWork, MissingAppDataFolderIsCreatedOneLevelDeep) {
    const std::string appData = scratch_ / "NewAppData\\";
    auto environment = Environment(appData);
    environment->StartUp(bin_ + "devudo.exe");
    EXPECT_EQ(environment->DataDir(), appData + "Tarvelo\\devudo\\");
    EXPECT_TRUE(IsFolder(appData + "Tarvelo\\devudo\\TEMP"));
}

TEST_F(RuntimeEnvironmentWork, ExitEmptiesTheTempFolderOfTheDataFolder) {
    const std::string temp = appData_ + "Tarvelo\\devudo\\TEMP\\";
    {
        auto first = Environment(appData_);
        first->StartUp(bin_ + "devudo.exe");
        first->ShutDown();
    }
    // Left there by some earlier run: the data folder's TEMP is the program's own.
    WriteTextFile(temp + "stary.tmp", "x");
    MakeFolder(temp + "sub");
    WriteTextFile(temp + "sub\\g.tmp", "x");
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "devudo.exe");
    EXPECT_FALSE(environment->CreatedTempDir());
    WriteTextFile(environment->TempDir() + "nowy.tmp", "x");
    environment->ShutDown();
    // TEMP itself survives; only its contents go, including the subfolder and the file this run
    // wrote.
    EXPECT_TRUE(IsFolder(temp));
    EXPECT_EQ(Entries(temp), Names{});
}

TEST_F(RuntimeEnvironmentWork, FileInTempThatCannotBeDeletedIsNamedAtExitWithoutAMessage) {
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "devudo.exe");
    WriteTextFile(environment->TempDir() + "zajety.tmp", "x");
    WriteTextFile(environment->TempDir() + "wolny.tmp", "x");
    // While the lock is held, deleting zajety.tmp fails, and wolny.tmp shows that the other files
    // are still removed.
    LockedFile lock(environment->TempDir() + "zajety.tmp");
    ASSERT_TRUE(lock.Locked());
    environment->AppProps().SetValue("a", "1");

    // The answerer stands ready for a message form. Finish then reports that ShutDown showed none.
    MessageFormAnswer answer(kMessageFormOk);
    // ShutDown hands back the name of the file it could not delete instead of telling the user.
    EXPECT_EQ(environment->ShutDown(), "zajety.tmp");
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
    // The property file is written even though emptying TEMP failed.
    EXPECT_EQ(ReadTextFile(environment->PropsFileName()), "a=1\r") << "the property file goes first";
    EXPECT_TRUE(IsFile(environment->TempDir() + "zajety.tmp"));
}

TEST_F(RuntimeEnvironmentWork, ExitWorkReportsAFileInTempThatCannotBeDeleted) {
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "devudo.exe");
    WriteTextFile(environment->TempDir() + "zajety.tmp", "x");
    LockedFile lock(environment->TempDir() + "zajety.tmp");
    ASSERT_TRUE(lock.Locked());

    MessageFormAnswer answer(kMessageFormOk);
    // ShutDownEnvironment, unlike ShutDown, turns the undeletable file's name into an information
    // message.
    ShutDownEnvironment(*environment);
    const MessageSeen& seen = answer.Join();
    ASSERT_TRUE(seen.seen) << "no message appeared";
    EXPECT_EQ(seen.caption, "Informacja");
    EXPECT_EQ(seen.text, "Nie mogę usunąć pliku: zajety.tmp");
}

TEST_F(RuntimeEnvironmentWork, ExitWorkWithAnEmptiedTempShowsNothing) {
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "devudo.exe");
    WriteTextFile(environment->TempDir() + "robocze.tmp", "x");

    MessageFormAnswer answer(kMessageFormOk);
    // When every file in TEMP could be deleted, there is no name to report and no message.
    ShutDownEnvironment(*environment);
    const MessageSeen& seen = answer.Finish();
    EXPECT_FALSE(seen.seen) << seen.text;
    EXPECT_EQ(Entries(environment->TempDir()), Names{});
}

TEST_F(RuntimeEnvironmentWork, ExitLeavesAUsersTempFolderBesideTheExeAlone) {
    // An installer started from a downloads folder that has a TEMP of its own.
    MakeFolder(bin_ + "TEMP");
    WriteTextFile(bin_ + "TEMP\\moje.txt", "x");
    // The empty lookup result sends the environment to the executable's folder, where the user's
    // own TEMP already exists.
    auto environment = Environment("");
    environment->StartUp(bin_ + "inst X.exe");
    EXPECT_EQ(environment->TempDir(), bin_ + "TEMP\\");
    // The folder was found rather than made, and TEMP is left untouched at exit, as the next check
    // shows.
    EXPECT_FALSE(environment->CreatedTempDir());
    environment->ShutDown();
    EXPECT_EQ(ReadTextFile(bin_ + "TEMP\\moje.txt"), "x");
}

TEST_F(RuntimeEnvironmentWork, ExitEmptiesATempFolderBesideTheExeThatThisRunMade) {
    auto environment = Environment("");
    environment->StartUp(bin_ + "inst X.exe");
    // This run made TEMP beside the executable, so it empties it at exit while keeping the folder.
    EXPECT_TRUE(environment->CreatedTempDir());
    WriteTextFile(environment->TempDir() + "robocze.tmp", "x");
    environment->ShutDown();
    EXPECT_TRUE(IsFolder(bin_ + "TEMP"));
    EXPECT_EQ(Entries(bin_ + "TEMP\\"), Names{});
}

TEST_F(RuntimeEnvironmentWork, TempThatCannotBeMadeIsIgnored) {
    // A file named TEMP blocks making the folder. TempDir still names the path, but CreatedTempDir
    // stays false, and the file is neither removed nor changed.
    WriteTextFile(bin_ + "TEMP", "plik");
    auto environment = Environment("");
    environment->StartUp(bin_ + "inst X.exe");
    EXPECT_EQ(environment->TempDir(), bin_ + "TEMP\\");
    EXPECT_FALSE(environment->CreatedTempDir());
    environment->ShutDown();
    EXPECT_EQ(ReadTextFile(bin_ + "TEMP"), "plik");
    // A TEMP that could not be made does not stop the property file from being written.
    EXPECT_TRUE(IsFile(bin_ + "inst X.props"));
}

TEST_F(RuntimeEnvironmentWork, UnreadablePropertyFileStartsAnEmptyStoreAndIsNotReplaced) {
    WriteTextFile(bin_ + "inst X.props", "a=1\r");
    auto environment = Environment("");
    {
        // The lock covers only StartUp, so the read fails and the store begins empty. The file is
        // then not overwritten at exit, which means b=2 is never saved.
        LockedFile lock(bin_ + "inst X.props");
        ASSERT_TRUE(lock.Locked());
        environment->StartUp(bin_ + "inst X.exe");
    }
    EXPECT_EQ(environment->AppProps().Count(), 0);
    environment->AppProps().SetValue("b", "2");
    environment->ShutDown();
    EXPECT_EQ(ReadTextFile(bin_ + "inst X.props"), "a=1\r");
}

TEST_F(RuntimeEnvironmentWork, UnwritablePropertyFileIsPassedOverSilently) {
    auto environment = Environment("");
    environment->StartUp(bin_ + "inst X.exe");
    environment->AppProps().SetValue("b", "2");
    // The file appears after start-up and is locked only during ShutDown. Writing fails without an
    // exception, and the file keeps its old content.
    WriteTextFile(bin_ + "inst X.props", "a=1\r");
    WriteTextFile(environment->TempDir() + "nowy.tmp", "x");
    {
        LockedFile lock(bin_ + "inst X.props");
        ASSERT_TRUE(lock.Locked());
        EXPECT_NO_THROW(environment->ShutDown());
    }
    // The file kept what it held, and the rest of the exit went on.
    EXPECT_EQ(ReadTextFile(bin_ + "inst X.props"), "a=1\r");
    // The TEMP cleanup still ran after the failed write.
    EXPECT_FALSE(IsFile(environment->TempDir() + "nowy.tmp"));
}

TEST_F(RuntimeEnvironmentWork, PropertyFileNameTakenByAFolderIsPassedOverSilently) {
    // A folder with the property file's name cannot be read or written. Both steps pass over it
    // without throwing.
    MakeFolder(bin_ + "inst X.props");
    auto environment = Environment("");
    environment->StartUp(bin_ + "inst X.exe");
    EXPECT_EQ(environment->AppProps().Count(), 0);
    EXPECT_NO_THROW(environment->ShutDown());
    EXPECT_TRUE(IsFolder(bin_ + "inst X.props"));
}

TEST_F(RuntimeEnvironmentWork, StartUpAndShutDownRunOnce) {
    auto environment = Environment(appData_);
    // A ShutDown before any StartUp creates and writes nothing.
    environment->ShutDown();  // before start-up: nothing
    EXPECT_EQ(Entries(appData_), Names{});
    environment->StartUp(bin_ + "pierwszy.exe");
    // The second StartUp is ignored, so the names still come from "pierwszy.exe".
    environment->StartUp(bin_ + "drugi.exe");
    EXPECT_EQ(environment->PropsFileName(), appData_ + "Tarvelo\\pierwszy\\pierwszy.props");
    environment->ShutDown();
    // After the first ShutDown the file is changed by hand. The second ShutDown must not overwrite
    // it.
    WriteTextFile(environment->PropsFileName(), "zmieniony=1\r");
    environment->ShutDown();
    EXPECT_EQ(ReadTextFile(environment->PropsFileName()), "zmieniony=1\r");
}

TEST_F(RuntimeEnvironmentWork, DefaultLookupIsTheUsersApplicationDataFolder) {
    const std::string appData = SpecialFolderPath(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    // The process id in the name keeps this run's folder apart from real data under the user's
    // application-data folder. It is removed at the end.
    const std::string name = "devudo-env-" + std::to_string(GetCurrentProcessId());
    TRuntimeEnvironment environment;
    environment.StartUp(bin_ + name + ".exe");
    EXPECT_EQ(environment.DataDir(), appData + "Tarvelo\\" + name + "\\");
    environment.ShutDown();
    EXPECT_TRUE(IsFile(appData + "Tarvelo\\" + name + "\\" + name + ".props"));
    RemoveTreeQuietly(appData + "Tarvelo\\" + name);
}

}  // namespace
}  // namespace devudo::test

namespace devudo::test {
namespace {

// Installers and uninstallers take away at exit what their start-up made.
TEST_F(RuntimeEnvironmentWork, ARunThatLeavesNoTraceTakesAwayWhatItMade) {
    // leaveNoTrace and the other flags pick what the run does, and left is what must remain under
    // AppData\. An installer that stored a value keeps "Tarvelo", because its property file is
    // written.
    struct Case {
        const char* name;
        bool leaveNoTrace;
        bool makerFolderBefore;  // another program of the maker has its data here
        bool storeSomething;
        Names left;  // what stays under the application-data folder
    } cases[] = {
        {"designer", false, false, false, {"Tarvelo"}},
        {"installer", true, false, false, {}},
        {"installer beside another program's data", true, true, false, {"Tarvelo"}},
        {"installer that stored a value", true, false, true, {"Tarvelo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own application-data root, while bin_ is shared, since nothing is
        // written beside the executable.
        ScratchDir root;
        const std::string appData = root / "AppData\\";
        MakeFolder(appData);
        if (c.makerFolderBefore) {
            MakeFolder(appData + "Tarvelo");
            MakeFolder(appData + "Tarvelo\\Inny");
        }
        auto environment = Environment(appData);
        environment->StartUp(bin_ + "inst.exe");
        ASSERT_TRUE(environment->UsesDataFolder());
        WriteTextFile(environment->TempDir() + "rozpakowany.tmp", "x");
        if (c.storeSomething) environment->AppProps().SetValue("a", "1");
        // The flag is set after start-up and before ShutDown, which is when it takes effect.
        environment->SetLeaveNoTrace(c.leaveNoTrace);
        environment->ShutDown();
        EXPECT_EQ(Entries(appData), c.left);
        // Only this run's "inst" folder is removed. Another program's "Inny" folder and the maker
        // folder holding it stay.
        if (c.makerFolderBefore) EXPECT_EQ(Entries(appData + "Tarvelo\\"), Names{"Inny"});
        if (c.storeSomething) EXPECT_EQ(ReadTextFile(appData + "Tarvelo\\inst\\inst.props"), "a=1\r");
    }
}

TEST_F(RuntimeEnvironmentWork, ARunThatLeavesNoTraceKeepsAPropertyFileThatWasThere) {
    MakeFolder(appData_ + "Tarvelo");
    MakeFolder(appData_ + "Tarvelo\\inst");
    WriteTextFile(appData_ + "Tarvelo\\inst\\inst.props", "");
    auto environment = Environment(appData_);
    environment->StartUp(bin_ + "inst.exe");
    environment->SetLeaveNoTrace(true);
    environment->ShutDown();
    EXPECT_TRUE(IsFile(appData_ + "Tarvelo\\inst\\inst.props"));
    // The property file that existed before start-up stays, while this run's TEMP is removed from
    // beside it.
    EXPECT_EQ(Entries(appData_ + "Tarvelo\\inst\\"), Names{"inst.props"});
}

}  // namespace
}  // namespace devudo::test
