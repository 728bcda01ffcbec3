// Starting files through the shell for real, and the texts of its failures.
#include <gtest/gtest.h>

#include <windows.h>

#include "shell/ShellRun.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Codes in the table have their own texts, and every other code from 0 to 32 must give the general
// "Zaniechano operacji" text. Each result is the text, a lone CR, and then the file name in
// parentheses.
TEST(ShellErrorText, EveryCodeUpTo32HasItsTextThenCrAndTheFileInParentheses) {
    const struct {
        int code;
        const char* text;
    } own[] = {
        {0, "Brak pamięci lub zasobów systemowych."},
        {2, "Plik nie istnieje"},
        {3, "Ścieżka nie istnieje"},
        {5, "System operacyjny nie ma dostępu do tego pliku."},
        {8, "Brak pamięci."},
        {11, "Plik .EXE jest niewłaściwy (niewłaściwy dla Win32 lub błędny)."},
        {26, "Wystąpiło naruszenie współdzielenia pamięci."},
        {27, "Plik nie ma skojarzenia lub jest ono nieprawidłowe."},
        {28, "Transakcja DDE nie jest kompletna ponieważ jest przeterminowana."},
        {29, "Transakcja DDE jest błędna."},
        {30, "Transakcja DDE nie jest kompletna ponieważ trwa inna transakcja DDE."},
        {31, "Żadna aplikacja nie jest skojarzona z rozszerzeniem tego pliku."},
        {32, "Wyspecyfikowana biblioteka dynamiczna nie istnieje."},
    };
    // The array has 33 entries so that index 32 is valid. It marks the codes the first loop
    // checked, so the second loop covers exactly the rest: 1, 4, 6, 7, 9, 10 and 12 to 25.
    bool hasOwn[33] = {};
    for (const auto& c : own) {
        hasOwn[c.code] = true;
        // Streaming the code names the failing case in the test output.
        EXPECT_EQ(ShellErrorText(c.code, "x.exe"), std::string(c.text) + "\r(x.exe)") << c.code;
    }
    for (int code = 0; code <= 32; ++code) {
        if (hasOwn[code]) continue;
        EXPECT_EQ(ShellErrorText(code, "x.exe"), "Zaniechano operacji\r(x.exe)") << code;
    }
}

// Any code above 32, up to the largest int, counts as success and gives an empty string, with no
// CR and no parentheses.
TEST(ShellErrorText, CodeAbove32IsSuccessAndHasNoText) {
    for (int code : {33, 42, 1000, 0x7FFFFFFF}) EXPECT_EQ(ShellErrorText(code, "x.exe"), "") << code;
}

TEST(ShellErrorText, FileNameFollowsALoneCarriageReturn) {
    EXPECT_EQ(ShellErrorText(2, "x.exe"), "Plik nie istnieje\r(x.exe)");
    // rfind with position 0 is a prefix test. The name is kept as given, with its backslashes and
    // its space, and without quotes.
    EXPECT_EQ(ShellErrorText(7, "C:\\P\\a b.txt").rfind("Zaniechano operacji\r(C:\\P\\a b.txt)", 0), 0u);
    // An empty file name still gets its parentheses.
    EXPECT_EQ(ShellErrorText(2, ""), "Plik nie istnieje\r()");
    // Only the CR separates the text from the name, with no line feed anywhere.
    EXPECT_EQ(ShellErrorText(2, "x.exe").find('\n'), std::string::npos);
}

class ShellRunFiles : public ::testing::Test {
protected:
    // A command line for cmd.exe that writes the folder it runs in to a file.
    std::string WriteCurrentFolderTo(const std::string& fileName) { return "/c cd > " + fileName; }
    // The program runs on its own after ShellRun returns, so its output file may still be absent
    // ("<missing>") or empty. The read waits until it has content, with 10000 as the limit given
    // to WaitUntil.
    std::string ReadOutput(const std::string& path) {
        WaitUntil([&] { return ReadTextFile(path) != "<missing>" && !ReadTextFile(path).empty(); }, 10000);
        return ReadTextFile(path);
    }
    ScratchDir scratch_;
};

// A text file has no "INSTALL" verb, so the shell reports code 31. The expectation is built with
// ShellErrorText, so it names the full path.
TEST_F(ShellRunFiles, UndefinedVerbOnATextFileHasNoAssociation) {
    const std::string file = scratch_ / "czytaj.txt";
    WriteTextFile(file, "x");
    EXPECT_EQ(ShellRun(nullptr, "INSTALL", file, "", "", SW_HIDE), ShellErrorText(31, file));
}

TEST_F(ShellRunFiles, MissingFileIsReportedByItsName) {
    const std::string file = scratch_ / "brak.exe";
    EXPECT_EQ(ShellRun(nullptr, "open", file, "", "", SW_HIDE), "Plik nie istnieje\r(" + file + ")");
}

// "cd > file" writes the folder cmd.exe runs in. After its line ends are trimmed, it must equal
// the given folder, which ends in a backslash, hence folder + "\\".
TEST_F(ShellRunFiles, StartsAProgramWithItsParametersInTheGivenFolder) {
    // An empty verb goes to the shell as no verb: the default action.
    for (const char* verb : {"open", ""}) {
        // Each verb writes to its own file, so the default run cannot read what the "open" run
        // left. The empty verb is named "default".
        const std::string output = scratch_ / (std::string("cd-") + (*verb ? verb : "default") + ".txt");
        EXPECT_EQ(ShellRun(nullptr, verb, "cmd.exe", WriteCurrentFolderTo(output), scratch_.Path(), SW_HIDE), "")
            << verb;
        std::string folder = ReadOutput(output);
        while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
        EXPECT_EQ(folder + "\\", scratch_.Path()) << verb;
    }
}

// A text of exactly kShellRunTextLimit characters is passed on. One character more in the
// parameters, the folder or the verb is refused with the general text naming the file, and nothing
// is started.
TEST_F(ShellRunFiles, TextOfTheLimitsLengthIsPassedLongerOnesAreRefused) {
    const std::string accepted = scratch_ / "accepted.txt", refused = scratch_ / "refused.txt";
    auto padded = [](std::string text, size_t length) {
        // resize pads with spaces up to the length. A longer text would be cut instead, which the
        // assertion below rules out for the accepted command.
        text.resize(length, ' ');
        return text;
    };
    ASSERT_LT(("/c echo x> " + accepted).size(), kShellRunTextLimit);
    EXPECT_EQ(ShellRun(nullptr, "open", "cmd.exe", padded("/c echo x> " + accepted, kShellRunTextLimit),
                       scratch_.Path(), SW_HIDE),
              "");
    // Every refused call points at refused.txt, so the final check proves that none of them ran
    // cmd.exe.
    EXPECT_EQ(ShellRun(nullptr, "open", "cmd.exe", padded("/c echo x> " + refused, kShellRunTextLimit + 1),
                       scratch_.Path(), SW_HIDE),
              "Zaniechano operacji\r(cmd.exe)");
    EXPECT_EQ(ShellRun(nullptr, "open", "cmd.exe", "/c echo x> " + refused,
                       padded(scratch_.Path(), kShellRunTextLimit + 1), SW_HIDE),
              "Zaniechano operacji\r(cmd.exe)");
    EXPECT_EQ(ShellRun(nullptr, padded("open", kShellRunTextLimit + 1), "cmd.exe", "/c echo x> " + refused,
                       scratch_.Path(), SW_HIDE),
              "Zaniechano operacji\r(cmd.exe)");
    // Only the first character is compared, since echo adds a line end.
    EXPECT_EQ(ReadOutput(accepted).substr(0, 1), "x");
    EXPECT_EQ(ReadTextFile(refused), "<missing>");
}

// The name alone is longer than the limit: the folder, kShellRunTextLimit letters, then ".exe".
// The refusal still quotes it whole.
TEST_F(ShellRunFiles, OverlongFileNameIsRefusedWithItsName) {
    const std::string file = scratch_.Path() + std::string(kShellRunTextLimit, 'a') + ".exe";
    EXPECT_EQ(ShellRun(nullptr, "open", file, "", "", SW_HIDE), "Zaniechano operacji\r(" + file + ")");
}

}  // namespace
}  // namespace devudo::test
