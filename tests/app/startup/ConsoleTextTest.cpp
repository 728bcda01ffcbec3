// What the scripted modes print: characters on a real console whatever its
// code page; Windows-1250 bytes into a file or a pipe, as scripts read them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/startup/ConsoleOutput.h"
#include "support/TestFiles.h"

namespace devudo::test {
namespace {

// Set in the copy of this test program that runs on a console of its own.
constexpr wchar_t kOnOwnConsole[] = L"DEVUDO_TEST_ON_OWN_CONSOLE";

// This test program again, for one test, on a new console, with what it
// prints into a pipe; its exit code and that text.
std::string RunOnNewConsole(const std::wstring& filter, DWORD& exitCode) {
    exitCode = 255;
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::string();
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION info = {};
    SetEnvironmentVariableW(kOnOwnConsole, L"1");
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                                        nullptr, &startup, &info);
    SetEnvironmentVariableW(kOnOwnConsole, nullptr);
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
        WaitForSingleObject(info.hProcess, 60000);
        GetExitCodeProcess(info.hProcess, &exitCode);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    CloseHandle(readEnd);
    return output;
}

// The characters of a row of the screen, trailing blanks cut.
std::wstring RowAt(HANDLE screen, SHORT row) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    GetConsoleScreenBufferInfo(screen, &info);
    std::wstring text(static_cast<size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, &text[0], static_cast<DWORD>(text.size()), COORD{0, row}, &read);
    text.resize(read);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return text;
}

// On a console whose code page is UTF-8 (what "chcp 65001" leaves), which
// no Windows-1250 or OEM byte of a Polish letter fits. The test program's
// own console may be the terminal Wine runs in, so the check runs in a copy
// on a console of its own.
TEST(ConsoleText, PolishLettersShowAsThemselvesOnAConsoleOfAnyCodePage) {
    if (GetEnvironmentVariableW(kOnOwnConsole, nullptr, 0) == 0) {
        DWORD exitCode = 0;
        const std::string printed =
            RunOnNewConsole(L"ConsoleText.PolishLettersShowAsThemselvesOnAConsoleOfAnyCodePage", exitCode);
        EXPECT_EQ(exitCode, 0u) << printed;
        EXPECT_NE(printed.find("[  PASSED  ] 1 test"), std::string::npos) << printed;
        return;
    }
    // The copy: its standard handles are the pipe; the screen is its console's.
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    const HANDLE pipe = GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_TRUE(SetConsoleOutputCP(CP_UTF8));
    SetStdHandle(STD_OUTPUT_HANDLE, screen);
    SetStdHandle(STD_ERROR_HANDLE, screen);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    GetConsoleScreenBufferInfo(screen, &info);
    const SHORT first = info.dwCursorPosition.Y;
    {
        TConsole console;
        EXPECT_TRUE(console.OutputIsTerminal());
        console.Line("Zażółć gęślą jaźń – ZAŻÓŁĆ");
        console.ErrorLine("Błąd: „plik” nie istnieje");
    }
    SetStdHandle(STD_OUTPUT_HANDLE, pipe);
    SetStdHandle(STD_ERROR_HANDLE, pipe);
    EXPECT_EQ(RowAt(screen, first), L"Zażółć gęślą jaźń – ZAŻÓŁĆ");
    EXPECT_EQ(RowAt(screen, static_cast<SHORT>(first + 1)), L"Błąd: „plik” nie istnieje");
    CloseHandle(screen);
}

TEST(ConsoleText, AFileGetsTheWindows1250BytesAsTheyStand) {
    ScratchDir scratch;
    const std::wstring path = std::wstring(scratch.Path().begin(), scratch.Path().end()) + L"out.txt";  // ASCII
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE), savedErr = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    SetStdHandle(STD_ERROR_HANDLE, file);
    {
        TConsole console;
        EXPECT_FALSE(console.OutputIsTerminal());
        console.Line("Zażółć – „ą”");
    }
    SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
    SetStdHandle(STD_ERROR_HANDLE, savedErr);
    CloseHandle(file);

    HANDLE reading = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char bytes[64] = {};
    DWORD count = 0;
    ReadFile(reading, bytes, sizeof bytes, &count, nullptr);
    CloseHandle(reading);
    // "Zażółć – „ą”" CR LF in Windows-1250, byte for byte.
    const std::string expected = "Za\xBF\xF3\xB3\xE6 \x96 \x84\xB9\x94\r\n";
    EXPECT_EQ(std::string(bytes, count), expected);
}

}  // namespace
}  // namespace devudo::test
