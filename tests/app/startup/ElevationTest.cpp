// The relaunch of an installer or uninstaller that was started without
// administrator rights. Under Wine every process is elevated and "runas" is a
// plain start, so the tests pretend the token is not elevated and watch the
// shell's start; the relaunched copy is the real program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/core/ElevationRelaunch.h"
#include "app/startup/Elevation.h"
#include "common/Errors.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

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

BOOL WINAPI WatchedShellExecuteEx(SHELLEXECUTEINFOA* info) {
    gStarts.push_back({info->lpVerb ? info->lpVerb : "", info->lpFile ? info->lpFile : "",
                       info->lpParameters ? info->lpParameters : "", info->fMask});
    if (gRefusal != 0) {
        SetLastError(gRefusal);
        return FALSE;
    }
    return ShellExecuteExA(info);
}

class Elevation : public testing::Test {
protected:
    void SetUp() override {
        saved_ = ElevationHooks();
        ElevationHooks() = {PretendedElevation, WatchedShellExecuteEx};
        gStarts.clear();
        gElevated = false;
        gRefusal = 0;
    }
    void TearDown() override { ElevationHooks() = saved_; }

    TElevationHooks saved_{};
};

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The standard error stream of this process while the call runs, read back.
template <typename Call>
std::string ErrorStreamOf(const ScratchDir& base, Call call) {
    const std::string path = base / "stderr.txt";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, file);
    call();
    SetStdHandle(STD_ERROR_HANDLE, saved);
    CloseHandle(file);
    return ReadAll(path);
}

// The elevated copy gets the arguments as they were typed (the folder with
// its two blanks) and its exit code becomes this process's.
TEST_F(Elevation, InstallerStartsItselfAgainWithTheSameArgumentsAndHandsOnTheExitCode) {
    const std::string word = UniqueWord("DevudoAdmin");
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Admin " + word;
    package.Files.push_back(PackageFile("app.txt", 0, "zawartość"));
    const std::string installer = base / ("inst " + word + ".exe");
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    struct Cleanup {
        std::string title;
        ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title); }
    } cleanup{package.Title};

    struct Case {
        std::string arguments;
        int exitCode;
        std::string installedFile;  // empty: nothing is installed
    } cases[] = {
        {"/S /D=" + base.Path() + "Moje  Programy", 0, base.Path() + "Moje  Programy\\app.txt"},
        {"/S \"/D=" + base.Path() + "Inny folder\"", 0, base.Path() + "Inny folder\\app.txt"},
        {"/S /X", 2, ""},  // bad usage, told by the elevated copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        gStarts.clear();
        int exitCode = -1;
        ASSERT_TRUE(RunElevatedIfNeeded(installer, Quoted(installer) + " " + c.arguments, exitCode));
        EXPECT_EQ(exitCode, c.exitCode);
        ASSERT_EQ(gStarts.size(), 1u);
        EXPECT_EQ(gStarts[0].verb, "runas");
        EXPECT_EQ(gStarts[0].file, installer);
        EXPECT_EQ(gStarts[0].parameters, std::string(kElevatedRelaunchMarker) + " " + c.arguments);
        EXPECT_TRUE(gStarts[0].mask & SEE_MASK_NOCLOSEPROCESS);
        if (!c.installedFile.empty()) {
            EXPECT_EQ(ReadAll(c.installedFile), "zawartość");
        }
    }
}

TEST_F(Elevation, GoesOnHereWhenElevatedRelaunchedOrTheDesigner) {
    ScratchDir base;
    TInstallerPackage package;
    package.Title = "Nieważne";
    const std::string installer = base / "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    const std::string designer = base / "devudo.exe";
    MakeProgramCopy(designer, "");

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gElevated = c.elevated;
        int exitCode = -1;
        EXPECT_FALSE(RunElevatedIfNeeded(c.exePath, c.commandLine, exitCode));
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
    const std::string errors =
        ErrorStreamOf(base, [&] { handled = RunElevatedIfNeeded(installer, Quoted(installer) + " /S", exitCode); });
    EXPECT_TRUE(handled);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(errors, std::string(kElevationRefusedText) + "\r\n");

    // With a window: the message for the error box.
    try {
        RunElevatedIfNeeded(installer, Quoted(installer), exitCode);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), kElevationRefusedText);
    }
    EXPECT_EQ(gStarts.size(), 2u);
}

}  // namespace
}  // namespace devudo::test
