// Paths and messages the system gives, made the program's Windows-1250: a
// path without that form falls back to its short name, a message is shown
// with '?' where it must.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/Errors.h"
#include "shell/PathNames.h"
#include "shell/SystemErrorText.h"
#include "shell/WideText.h"
#include "support/TestFiles.h"

namespace devudo::test {
namespace {

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || c == '?') return false;
    return true;
}

// The long form of an existing path, as the system names it.
devudo::WideString LongForm(const std::string& path) {
    wchar_t longPath[MAX_PATH + 1] = {};
    const DWORD length = GetLongPathNameW(Widen(path).c_str(), longPath, MAX_PATH);
    return devudo::WideString(longPath, length < MAX_PATH ? length : 0);
}

// A folder named in Cyrillic letters, as under such a user's profile.
class ForeignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = Widen(scratch_.Path()) + L"Иван";
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override { RemoveDirectoryW(folder_.c_str()); }

    ScratchDir scratch_;
    devudo::WideString folder_;
};

TEST_F(ForeignFolder, APathWithAWindows1250FormStaysAsItIs) {
    // Whether it exists or not: no short form is looked up.
    EXPECT_EQ(NarrowPathOrShortForm(L"C:\\Użytkownicy\\Łucja\\brak.exe"), "C:\\Użytkownicy\\Łucja\\brak.exe");
    const std::string polish = scratch_ / "Źródło";
    ASSERT_TRUE(CreateDirectoryW(Widen(polish).c_str(), nullptr));
    EXPECT_EQ(NarrowPathOrShortForm(Widen(polish)), polish);
    RemoveDirectoryW(Widen(polish).c_str());
}

TEST_F(ForeignFolder, AnExistingPathWithoutThatFormIsGivenByItsShortName) {
    const std::string path = NarrowPathOrShortForm(folder_);
    EXPECT_TRUE(IsAscii(path)) << path;
    EXPECT_EQ(LongForm(path), folder_);
}

TEST_F(ForeignFolder, APathWithNeitherFormIsRefusedNamingIt) {
    // A file that is not there has no short name.
    try {
        const std::string path = NarrowPathOrShortForm(folder_ + L"\\Пётр.exe");
        FAIL() << "taken as " << path;
    } catch (const EUnrepresentableText& e) {
        EXPECT_EQ(e.Text(), scratch_.Path() + "????\\????.exe");
    }
}

TEST_F(ForeignFolder, TheTemporaryFolderUnderSuchANameIsGivenByItsShortName) {
    wchar_t saved[MAX_PATH + 1] = {};
    GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", folder_.c_str()));
    std::string temp;
    try {
        temp = TemporaryFolderPath();
    } catch (const EUnrepresentableText& e) {
        ADD_FAILURE() << e.what();
    }
    SetEnvironmentVariableW(L"TMP", saved[0] != L'\0' ? saved : nullptr);
    EXPECT_TRUE(IsAscii(temp)) << temp;
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_EQ(LongForm(temp.substr(0, temp.size() - 1)), folder_);
}

TEST(SystemErrorText, AtCodePage1250TheSystemsOwnWordsWithoutTheLineEnd) {
    // The tests' Wine runs at code page 1250, where the narrow call gives
    // the same text in the same bytes.
    for (DWORD code : {ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
        char* buffer = nullptr;
        const DWORD length =
            FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
        ASSERT_GT(length, 0u) << code;
        std::string expected(buffer, length);
        LocalFree(buffer);
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r' || expected.back() == ' '))
            expected.pop_back();
        EXPECT_EQ(SystemErrorText(code), expected) << code;
    }
    EXPECT_EQ(SystemErrorText(0x2000FFFF), "");
}

}  // namespace
}  // namespace devudo::test
