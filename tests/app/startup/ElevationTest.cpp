// The relaunch of an installer or uninstaller that was started without
// administrator rights. Under Wine every process is elevated and "runas" is a
// plain start, so the tests pretend the token is not elevated and start the
// copy as Windows starts an elevated one: in the system folder, without the
// caller's standard handles or console. The relaunched copy is the real program.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/core/startup/ElevationRelaunch.h"
#include "app/core/startup/ProgramArguments.h"
#include "app/startup/Elevation.h"
#include "app/startup/StartUpState.h"
#include "common/Blob.h"
#include "common/Errors.h"
#include "container/Package.h"
#include "support/ByteBuilder.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {


// What the program asked the shell for.
struct ShellStart {
    std::string verb, file, parameters;
    ULONG mask = 0;
};
std::vector<ShellStart> gStarts;
bool gElevated = false;
DWORD gRefusal = 0;  // not 0: the shell fails with this code

bool PretendedElevation() { return gElevated; }

std::string Given(const wchar_t* text) { return text ? Narrow(text) : ""; }

// What the shell does for "runas" on Windows, as far as the copy can tell.
BOOL WINAPI StartLikeElevated(SHELLEXECUTEINFOW* info) {
    gStarts.push_back({Given(info->lpVerb), Given(info->lpFile), Given(info->lpParameters), info->fMask});
    if (gRefusal != 0) {
        SetLastError(gRefusal);
        return FALSE;
    }
    devudo::WideString line = L"\"" + devudo::WideString(info->lpFile) + L"\" " + info->lpParameters;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // all three null
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(info->lpFile, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        Widen(SpecialFolderPath(CSIDL_SYSTEM)).c_str(), &startup, &started))
        return FALSE;
    CloseHandle(started.hThread);
    info->hProcess = started.hProcess;
    return TRUE;
}

class Elevation : public testing::Test {
protected:
    void SetUp() override {
        saved_ = ElevationHooks();
        ElevationHooks() = {PretendedElevation, StartLikeElevated};
        gStarts.clear();
        gElevated = false;
        gRefusal = 0;
    }
    void TearDown() override { ElevationHooks() = saved_; }

    TElevationHooks saved_{};
};

// This process's standard streams while the call runs, each into a file, read back.
struct Streams {
    std::string out, err;
};
template <typename Call>
Streams StreamsOf(const ScratchDir& base, Call call) {
    // Names of their own each time: a process Wine starts for the copy may
    // still hold the files of the last call.
    static int calls = 0;
    const std::string number = std::to_string(++calls);
    const std::string outPath = base / ("stdout" + number + ".txt"), errPath = base / ("stderr" + number + ".txt");
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE), savedErr = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    call();
    SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
    SetStdHandle(STD_ERROR_HANDLE, savedErr);
    CloseHandle(out);
    CloseHandle(err);
    return {ReadAll(outPath), ReadAll(errPath)};
}

int Relaunch(const std::string& program, const std::string& arguments) {
    int exitCode = -1;
    EXPECT_TRUE(RunElevatedIfNeeded(ReadStartUpState(program, Quoted(program) + " " + arguments), exitCode));
    return exitCode;
}

// The elevated copy gets the arguments as they were typed (the folder with
// its two blanks, Polish letters at any code page), besides the channel and the caller's folder, and its exit
// code becomes this process's; what it says reaches this process's streams.
TEST_F(Elevation, InstallerStartsItselfAgainWithTheSameArgumentsAndHandsOnTheExitCode) {
    const std::string word = UniqueWord("DevudoAdmin");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Admin " + word;
    package.Files.push_back(PackageFile("app.txt", 0, "zawartość"));
    const std::string installer = base / ("inst " + word + ".exe");
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    RegistrationRemoval registration(package.Title);
    InFolder here(base.Path());

    struct Case {
        std::string arguments;
        int exitCode;
        std::string installedFile;  // empty: nothing is installed
        std::string error;          // on the error stream
    } cases[] = {
        {"/S /D=" + base.Path() + "Moje  Programy", 0, base.Path() + "Moje  Programy\\app.txt", ""},
        {"/S \"/D=" + base.Path() + "Inny folder\"", 0, base.Path() + "Inny folder\\app.txt", ""},
        {"/S \"/D=" + base.Path() + "Zażółć gęślą\"", 0, base.Path() + "Zażółć gęślą\\app.txt", ""},
        {"/S /X", 2, "", "Nieznany parametr: /X\r\n"},  // bad usage, told by the elevated copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        gStarts.clear();
        int exitCode = -1;
        const Streams streams = StreamsOf(base, [&] { exitCode = Relaunch(installer, c.arguments); });
        EXPECT_EQ(exitCode, c.exitCode) << streams.err;
        ASSERT_EQ(gStarts.size(), 1u);
        EXPECT_EQ(gStarts[0].verb, "runas");
        EXPECT_EQ(gStarts[0].file, installer);
        EXPECT_TRUE(gStarts[0].mask & SEE_MASK_NOCLOSEPROCESS);
        const TRelaunchHeader header = ReadRelaunchHeader("x.exe " + gStarts[0].parameters);
        EXPECT_TRUE(header.Relaunched);
        EXPECT_EQ(header.Channel.size(), kRelaunchChannelLength);
        EXPECT_EQ(header.Folder + "\\", base.Path());
        EXPECT_EQ(ArgumentsTail(header.CommandLine), c.arguments);
        if (!c.installedFile.empty()) {
            EXPECT_EQ(ReadAll(c.installedFile), "zawartość");
            EXPECT_NE(streams.out.find("app.txt"), std::string::npos) << streams.out;
        }
        EXPECT_EQ(streams.err.substr(0, c.error.size()), c.error) << "out: " << streams.out << " err: " << streams.err;
    }
}

// Started in the system folder, the copy works in the folder of the one who
// started it: a relative /D= and a relative install command land there, and
// its log arrives on the caller's redirected output.
TEST_F(Elevation, ElevatedCopyWorksInTheCallersFolderAndItsLogArrives) {
    const std::string word = UniqueWord("DevudoTutaj");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Tutaj " + word;
    package.MasterRoot = word;
    package.Files.push_back(PackageFile("app.txt", 0, "tutaj"));
    package.Commands = "CREATE | " + word + ".log\r\n";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    const std::string system = SpecialFolderPath(CSIDL_SYSTEM);
    struct Cleanup {
        std::string title, system, word;
        ~Cleanup() {
            DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title);
            RemoveTreeQuietly(system + "Cel");
            DeleteFileA((system + word + ".log").c_str());
        }
    } cleanup{package.Title, system, word};
    CreateDirectoryA((base / "tu").c_str(), nullptr);
    InFolder here(base / "tu");

    int exitCode = -1;
    const Streams streams = StreamsOf(base, [&] { exitCode = Relaunch(installer, "/S /D=Cel"); });
    EXPECT_EQ(exitCode, 0) << streams.err;
    // The folder as the copy was given it: made absolute here.
    ASSERT_EQ(gStarts.size(), 1u);
    const TRelaunchHeader header = ReadRelaunchHeader("x.exe " + gStarts[0].parameters);
    EXPECT_EQ(ParseSilentArguments(ArgumentsTail(header.CommandLine)).Folder, base.Path() + "tu\\Cel");
    const std::string installed = base.Path() + "tu\\Cel\\" + word + "\\app.txt";
    EXPECT_TRUE(IsFile(installed) && ReadAll(installed) == "tutaj");
    EXPECT_TRUE(IsFile(base.Path() + "tu\\" + word + ".log"));
    EXPECT_FALSE(IsFolder(system + "Cel"));
    EXPECT_FALSE(IsFile(system + word + ".log"));
    EXPECT_NE(streams.out.find("Uruchamiam CREATE | " + word + ".log .... OK\r\n"), std::string::npos) << streams.out;
    EXPECT_EQ(streams.err, "");
}

// A copy that fails says why on the caller's error stream and ends with 1.
TEST_F(Elevation, FailingCopysReasonArrivesWithExitCodeOne) {
    const std::string word = UniqueWord("DevudoZepsutyAdmin");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Zepsuty " + word;
    package.MasterRoot = word;
    package.Files.push_back(PackageFile("app.txt", 0, std::string(3000, 'a') + word));
    std::string bytes = InstallerPackageBytes(package);
    const std::string blob = test::ZlibStream(package.Files[0].Contents);
    bytes[bytes.find(blob) + blob.size() - 1] ^= 0x5A;
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, bytes);

    int exitCode = -1;
    const Streams streams = StreamsOf(base, [&] { exitCode = Relaunch(installer, "/S /D=" + base.Path() + "Cel"); });
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(streams.err.find(PackageFieldMessage(field::FileContents(1))), std::string::npos) << streams.err;
    EXPECT_FALSE(IsFolder(base.Path() + "Cel"));
}

TEST_F(Elevation, GoesOnHereWhenElevatedRelaunchedDamagedOrTheDesigner) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Nieważne";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    const std::string designer = base / "devudo.exe";
    MakeProgramCopy(designer, "");
    // A trailer naming a package that the file does not hold.
    const std::string damaged = base / "uszkodzony.exe";
    MakeProgramCopy(damaged, InstallerPackageBytes(package).substr(0, 6));

    struct Case {
        const char* name;
        std::string exePath, commandLine;
        bool elevated;
    } cases[] = {
        {"elevated", installer, Quoted(installer) + " /S", true},
        // The copy that was relaunched and still is not elevated goes on as it is.
        {"relaunched", installer, Quoted(installer) + " " + kElevatedRelaunchMarker + " /S", false},
        {"designer", designer, Quoted(designer), false},
        {"designer's build", designer, Quoted(designer) + " /build a.lc", false},
        // Says what is wrong without asking for rights first.
        {"damaged", damaged, Quoted(damaged) + " /S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gElevated = c.elevated;
        int exitCode = -1;
        EXPECT_FALSE(RunElevatedIfNeeded(ReadStartUpState(c.exePath, c.commandLine), exitCode));
        EXPECT_EQ(exitCode, -1);
    }
    EXPECT_TRUE(gStarts.empty());
}

TEST_F(Elevation, RefusedPromptEndsWithTheMessage) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Odmowa";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    gRefusal = ERROR_CANCELLED;

    // Silent: the message on the error stream, exit code 1.
    int exitCode = -1;
    bool handled = false;
    const Streams streams = StreamsOf(base, [&] {
        handled = RunElevatedIfNeeded(ReadStartUpState(installer, Quoted(installer) + " /S"), exitCode);
    });
    EXPECT_TRUE(handled);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(streams.err, std::string(kElevationRefusedText) + "\r\n");

    // With a window: the message for the error box.
    try {
        RunElevatedIfNeeded(ReadStartUpState(installer, Quoted(installer)), exitCode);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), kElevationRefusedText);
    }
    EXPECT_EQ(gStarts.size(), 2u);
}

}  // namespace
}  // namespace devudo::test
