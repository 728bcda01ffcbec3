// The silent runs, made in this process on a copy of the program, meeting
// running programs that hold their files (named by a stand-in for the
// system's look-up): without /CLOSEAPPS they stop with the names on the error
// stream and exit code 1, with it they have the programs closed and go on.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/core/run/FileHolders.h"
#include "app/startup/SilentMode.h"
#include "app/startup/StartUpState.h"
#include "dialogs/DialogRedirect.h"
#include "shell/FileOperations.h"
#include "support/FakeFileHolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

#include "ProductFileBesideProgram.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

// The silent run's console keeps the standard streams it met first: for the
// whole process they lead into two files, read a run at a time.
class CapturedStreams {
public:
    static CapturedStreams& Instance() {
        static CapturedStreams streams;
        return streams;
    }
    // Runs the silent mode on the program with the arguments; its output and
    // error stream into out and err.
    int Run(const std::string& program, const std::string& arguments, std::string& out, std::string& err) {
        const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE), savedErr = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, out_);
        SetStdHandle(STD_ERROR_HANDLE, err_);
        int exitCode = -1;
        const TStartUpState state = ReadStartUpState(program, "\"" + program + "\" " + arguments);
        const bool silent = RunSilentIfAsked(state, exitCode);
        SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
        SetStdHandle(STD_ERROR_HANDLE, savedErr);
        // Message dialogs show windows again for the tests that follow.
        RedirectDialogsToConsole({});
        EXPECT_TRUE(silent);
        out = Take(folder_.Path() + "out.txt", outRead_);
        err = Take(folder_.Path() + "err.txt", errRead_);
        return exitCode;
    }

private:
    CapturedStreams() : out_(Open("out.txt")), err_(Open("err.txt")) {}
    HANDLE Open(const std::string& name) {
        return CreateFileA((folder_.Path() + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static std::string Take(const std::string& path, size_t& read) {
        const std::string all = ReadTextFile(path);
        const std::string taken = all.size() > read ? all.substr(read) : std::string();
        read = all.size();
        return taken;
    }
    ScratchDir folder_;
    HANDLE out_, err_;  // for the life of the process
    size_t outRead_ = 0, errRead_ = 0;
};

TEST(HeldFilesSilent, TheInstallationStopsOrHasTheProgramsClosedAsTheSwitchSays) {
    const std::string word = UniqueWord("DevudoCicho");
    RegistrationRemoval registration(word);
    struct Case {
        const char* switches;
        int exitCode;
        int closes;
        const char* contents;  // of the file afterwards
    } cases[] = {
        {"/S", 1, 0, "A1"},
        {"/S /CLOSEAPPS", 0, 1, "A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        ScratchDir base;
        const std::string folder = base.Path() + "Cel\\" + word + "\\";
        MakeFolder(base.Path() + "Cel");
        MakeFolder(folder);
        WriteTextFile(folder + "a.txt", "A1");
        TInstallerPackage package;
        package.Title = word;
        package.MasterRoot = word;
        package.Files = {PackageFile("a.txt", 0, "A2")};
        MakeProgramCopy(base.Path() + "inst.exe", InstallerPackageBytes(package));

        FakeFileHolders fake(std::vector<Strings>{{"Edytor", "Przeglądarka zdjęć"}});
        std::string out, err;
        const int exitCode = CapturedStreams::Instance().Run(
            base.Path() + "inst.exe", std::string(c.switches) + " /D=" + base.Path() + "Cel", out, err);
        EXPECT_EQ(exitCode, c.exitCode) << out << err;
        EXPECT_EQ(fake.closes, c.closes);
        EXPECT_EQ(ReadTextFile(folder + "a.txt"), c.contents);
        const Strings names{"Edytor", "Przeglądarka zdjęć"};
        if (c.closes == 0) {
            EXPECT_EQ(err, HeldFilesRefusal(kFilesToReplaceHeld, names) + "\r\n");
            EXPECT_EQ(out, "");
            EXPECT_FALSE(IsFile(folder + "deinst.exe"));
        } else {
            EXPECT_EQ(out.rfind(ClosingHoldersLine(names) + "\r\n", 0), 0u) << out;
            EXPECT_EQ(err, "");
        }
    }
}

TEST(HeldFilesSilent, TheRemovalStopsWithTheNamesWithoutTheSwitch) {
    ScratchDir base;
    const ProductFileBesideProgram product("cichy");
    const std::string& file = product.Path();
    const TUninstallerPackage package = product.Package("DevudoCichaDeinstalacja");
    MakeProgramCopy(base.Path() + "deinst.exe", UninstallerPackageBytes(package));

    FakeFileHolders fake(std::vector<Strings>{{"Edytor"}});
    std::string out, err;
    EXPECT_EQ(CapturedStreams::Instance().Run(base.Path() + "deinst.exe", "/S", out, err), 1) << out << err;
    EXPECT_EQ(err, HeldFilesRefusal(kFilesToRemoveHeld, {"Edytor"}) + "\r\n");
    EXPECT_EQ(out, "") << "no step was taken";
    EXPECT_TRUE(IsFile(file));
}

}  // namespace
}  // namespace devudo::test
