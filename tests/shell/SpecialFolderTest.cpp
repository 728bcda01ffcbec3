// The shell's special folders looked up for real in the Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <ostream>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "shell/SpecialFolders.h"

namespace devudo::test {
namespace {

// GetEnvironmentVariableA returns the size it needs when the value does not fit, so a length of
// sizeof(value) or more, like 0 for an unset name, gives an empty string. Otherwise a backslash is
// added to match SpecialFolderPath.
std::string EnvironmentFolder(const char* name) {
    char value[MAX_PATH + 1] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value) + "\\" : std::string();
}

// The system folder comes without a trailing backslash, so one is added for comparison.
std::string SystemFolder() {
    char value[MAX_PATH + 1] = {};
    GetSystemDirectoryA(value, sizeof(value));
    return std::string(value) + "\\";
}

struct FolderCase {
    const char* name;
    int code;
    // The folder's own name, the last part of its path.
    const char* lastPart;
};
// ctest lists a case by its name rather than by its bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class SpecialFolderLookup : public ::testing::TestWithParam<FolderCase> {};

// The path starts as "left over" to prove the lookup replaces it. The test expects a drive letter,
// exactly one trailing backslash, an existing directory, and the expected last part.
TEST_P(SpecialFolderLookup, GivesAnExistingFolderEndingInExactlyOneBackslash) {
    std::string path = "left over";
    int32_t status = GetSpecialFolder(GetParam().code, path);
    EXPECT_EQ(status, 0);
    // The path must have at least a drive, a colon and backslashes around one letter, and index
    // path.size() - 2 must be valid.
    ASSERT_GE(path.size(), 4u) << path;
    EXPECT_EQ(path[1], ':') << path;
    EXPECT_EQ(path.back(), '\\');
    EXPECT_NE(path[path.size() - 2], '\\') << path;
    DWORD attributes = GetFileAttributesA(path.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << path;
    std::string tail = std::string("\\") + GetParam().lastPart + "\\";
    // min keeps substr in range for a path shorter than the tail. For example,
    // "...\AppData\Roaming\" ends in "\Roaming\", compared without regard to case.
    EXPECT_TRUE(AnsiSameText(path.substr(path.size() - std::min(path.size(), tail.size())), tail)) << path;
    EXPECT_EQ(SpecialFolderPath(GetParam().code), path);
}

// The lambda names each case, giving test names such as
// SpecialFolderCodes/SpecialFolderLookup/AppData.
INSTANTIATE_TEST_SUITE_P(SpecialFolderCodes, SpecialFolderLookup,
                         ::testing::Values(FolderCase{"Desktop", CSIDL_DESKTOP, "Desktop"},
                                           FolderCase{"Programs", CSIDL_PROGRAMS, "Programs"},
                                           FolderCase{"AppData", CSIDL_APPDATA, "Roaming"},
                                           FolderCase{"System", CSIDL_SYSTEM, "system32"},
                                           FolderCase{"ProgramFiles", CSIDL_PROGRAM_FILES, "Program Files"}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(SpecialFolder, AgreesWithTheSystemAndTheUsersEnvironment) {
    EXPECT_TRUE(AnsiSameText(SpecialFolderPath(CSIDL_SYSTEM), SystemFolder()));
    std::string appData = EnvironmentFolder("APPDATA");
    ASSERT_FALSE(appData.empty());
    EXPECT_TRUE(AnsiSameText(SpecialFolderPath(CSIDL_APPDATA), appData)) << SpecialFolderPath(CSIDL_APPDATA);
}

// An unknown code gives a negative status, as failure HRESULTs are, and clears the path rather
// than leaving it.
TEST(SpecialFolder, UnknownCodeGivesAnEmptyPathAndTheShellsError) {
    for (int code : {0x00FF, 0x7FFF}) {
        std::string path = "left over";
        int32_t status = GetSpecialFolder(code, path);
        EXPECT_NE(status, 0) << code;
        EXPECT_LT(status, 0) << "a failure HRESULT for " << code;
        EXPECT_EQ(path, "") << code;
        EXPECT_EQ(SpecialFolderPath(code), "");
    }
}

// The shell knows this folder, but it has no disk path, so the result is E_UNEXPECTED and not the
// error for an unknown code.
TEST(SpecialFolder, VirtualFolderWithoutFileSystemPathIsUnexpected) {
    // "My Computer" is a shell folder with no place on disk.
    std::string path = "left over";
    EXPECT_EQ(GetSpecialFolder(CSIDL_DRIVES, path), static_cast<int32_t>(E_UNEXPECTED));
    EXPECT_EQ(path, "");
}

// The step after the system's lookup: its UTF-16 folder made the program's.
struct SystemFolderCase {
    const wchar_t* given;
    const char* path;  // "" when refused
    const char* shown;  // the refusal's text
};

// Polish names come back with a trailing backslash added, and "D:\" is not doubled. A name with
// any character outside Windows-1250 throws, and the thrown text shows '?' for each such
// character, while "ë" stays.
TEST(SpecialFolder, AFolderWithoutAWindows1250FormIsRefusedNamingIt) {
    const SystemFolderCase cases[] = {
        {L"C:\\Users\\Łucja\\Pulpit", "C:\\Users\\Łucja\\Pulpit\\", ""},
        {L"D:\\", "D:\\", ""},
        {L"C:\\Users\\Иван\\Desktop", "", "C:\\Users\\????\\Desktop"},
        {L"C:\\Users\\Zoë\\Ἀθῆναι", "", "C:\\Users\\Zoë\\??????"},
    };
    for (const SystemFolderCase& c : cases) {
        // An empty expected path marks a case that must be refused.
        if (*c.path != '\0') {
            EXPECT_EQ(SpecialFolderFromSystem(c.given), c.path);
            continue;
        }
        try {
            const std::string path = SpecialFolderFromSystem(c.given);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "taken as " << path;
        } catch (const EUnrepresentableText& e) {
            EXPECT_EQ(e.Text(), c.shown);
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace devudo::test
