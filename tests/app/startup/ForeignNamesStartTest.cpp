// The program started with texts that Windows-1250 has no form for: an
// argument is refused before anything runs; its own path in such a folder is
// taken by its short name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "shell/WideText.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

devudo::WideString Quoted(const devudo::WideString& text) { return L"\"" + text + L"\""; }

// An installer of one small file, in the scratch folder.
std::string MakeInstaller(ScratchDir& scratch) {
    TInstallerPackage package;
    package.Title = UniqueWord("Obce");
    package.Files.push_back(PackageFile("app.txt", 0, "zawartość"));
    const std::string installer = scratch / "setup.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    return installer;
}

struct ArgumentCase {
    const wchar_t* arguments;
    DWORD exitCode;
    const char* printed;  // a part of what the program prints
};

TEST(ForeignNamesStart, AnArgumentWithoutAWindows1250FormEndsTheStartAsBadUsageNamingIt) {
    ScratchDir scratch;
    const std::string installer = MakeInstaller(scratch);
    const ArgumentCase cases[] = {
        // Refused before the package is looked at, and before any elevation.
        {L"/S /D=C:\\Иван\\Produkt", 2, "„/D=C:\\????\\Produkt”"},
        {L"/S \"/D=C:\\Program Files\\Ὀδυσσεύς\"", 2, "„/D=C:\\Program Files\\????????”"},
        // Every letter of Windows-1250 is taken as it is, as far as the
        // usage check.
        {L"/S /Łódź", 2, "Nieznany parametr: /Łódź"},
    };
    for (const ArgumentCase& c : cases) {
        DWORD exitCode = 0;
        const std::string printed =
            RunCaptured(Quoted(Widen(installer)) + L" " + c.arguments, exitCode);
        EXPECT_EQ(exitCode, c.exitCode) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        const DWORD installed = GetFileAttributesW(L"C:\\Иван");
        EXPECT_EQ(installed, INVALID_FILE_ATTRIBUTES) << "nothing installed";
    }
}

TEST(ForeignNamesStart, WithAWindowTheRefusalIsTheErrorBoxAndNoWizardOpens) {
    ScratchDir scratch;
    const std::string installer = MakeInstaller(scratch);
    devudo::WideString commandLine = Quoted(Widen(installer)) + L" /D=C:\\Иван";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    CloseHandle(info.hThread);
    HWND box = WaitForTopWindow(info.dwProcessId, "#32770", 20000);
    EXPECT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(FindTopWindow(info.dwProcessId, "TForm1"), nullptr);
    DWORD exitCode = 255;
    if (box != nullptr) {
        EXPECT_NE(MessageBoxText(box).find("„/D=C:\\????”"), std::string::npos) << MessageBoxText(box);
        PressMessageBoxOk(box);
        WaitForSingleObject(info.hProcess, 20000);
        GetExitCodeProcess(info.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 2u);
    }
    if (exitCode == STILL_ACTIVE || box == nullptr) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hProcess);
}

TEST(ForeignNamesStart, AProgramInAFolderWithoutAWindows1250FormKnowsItselfByItsShortName) {
    ScratchDir scratch;
    const devudo::WideString folder = Widen(scratch.Path()) + L"Загрузки";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const devudo::WideString program = folder + L"\\devudo.exe";
    ASSERT_TRUE(CopyFileW(Widen(ProgramPath()).c_str(), program.c_str(), FALSE));

    // A bare program has no package for /S: it names the file it looked in.
    DWORD exitCode = 0;
    const std::string printed = RunCaptured(Quoted(program) + L" /S", exitCode);
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_EQ(exitCode, 2u) << printed;
    const std::string prefix = "Brak pakietu instalatora ani deinstalatora w pliku ";
    ASSERT_EQ(printed.compare(0, prefix.size(), prefix), 0) << printed;
    const std::string named = printed.substr(prefix.size(), printed.find('\r') - prefix.size());
    EXPECT_EQ(named.find('?'), std::string::npos) << named;
    EXPECT_EQ(named.substr(named.size() - 11), "\\devudo.exe") << named;
}

}  // namespace
}  // namespace devudo::test
