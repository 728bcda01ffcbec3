// The log file of /LOG=: what a silent installation, a failed one and a
// silent removal show, read back line by line from the UTF-8 file; a log that
// cannot be made stops the run before anything is written.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/Windows1250.h"
#include "support/ByteBuilder.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

// The log's lines in Windows-1250, after its byte-order mark.
Strings LogLines(const std::string& path) {
    // Fails the test without a UTF-8 byte-order mark and converts the rest to Windows-1250. Lines
    // are split on CR LF: "a\r\nb\r\n" gives {"a", "b"} with from equal to the size. A trailing
    // piece without CR LF is dropped and fails the check below.
    const std::string bytes = ReadTextFile(path);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    Strings lines;
    const std::string text = bytes.size() >= 3 ? Windows1250FromUtf8(bytes.substr(3)) : std::string();
    size_t from = 0;
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the last line ends with CR LF";
    return lines;
}

// A prefix match: an empty start matches any line, and no lines gives false.
bool HasLineStarting(const Strings& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0) return true;
    return false;
}

// Each instance gets a unique word, so its registration key and folders do not clash with other
// tests. base is declared first and so exists before the body builds paths in it. folder is where
// a run with /D=<base>Cel installs, following MasterRoot. The destructor deletes the registration
// even when a test stops early.
struct LoggedProduct {
    LoggedProduct() : word(UniqueWord("DevudoDziennik")) {
        package.Title = word;
        package.MasterRoot = "Żółw\\" + word;
        package.Files = {PackageFile("żółw.txt", 0, "skorupa"), PackageFile("dane.bin", 0, std::string(3000, 'd'))};
        installer = base.Path() + "inst.exe";
        MakeProgramCopy(installer, InstallerPackageBytes(package));
        folder = base.Path() + "Cel\\Żółw\\" + word + "\\";
    }
    ~LoggedProduct() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + word); }

    ScratchDir base;
    std::string word, installer, folder;
    TInstallerPackage package;
};

TEST(RunLogFile, ASilentInstallAndRemovalLogEveryLineTheExitCodeAndTheTimes) {
    LoggedProduct product;
    // The log name has a space, so the whole /LOG= argument is quoted.
    const std::string log = product.base.Path() + "dziennik instalacji.log";
    DWORD code = 0;
    std::string output = RunCaptured(Quoted(product.installer) + " /S \"/LOG=" + log + "\" /D=" + product.base.Path() +
                                     "Cel", code, 30000);
    ASSERT_EQ(code, 0u) << output;
    Strings lines = LogLines(log);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(HasLineStarting(lines, "Początek ")) << lines.front();
    EXPECT_NE(lines.front().find(product.installer), std::string::npos) << lines.front();
    // Every line the console showed, in its order, between the first and the last.
    Strings shown;
    // The console output is split the same way: the log must be its first line, then exactly the
    // console's lines, then the exit-code line.
    for (size_t from = 0, end; (end = output.find("\r\n", from)) != std::string::npos; from = end + 2)
        shown.push_back(output.substr(from, end - from));
    EXPECT_EQ(Strings(lines.begin() + 1, lines.end() - 1), shown);
    EXPECT_TRUE(HasLineStarting(lines, "Kopiowanie pliku żółw.txt .... OK")) << output;
    EXPECT_TRUE(HasLineStarting(lines, "Kod wyjścia 0, koniec ")) << lines.back();
    // rfind from position 0 is a prefix test that checks the last line itself, not just any line.
    EXPECT_EQ(lines.back().rfind("Kod wyjścia 0, koniec ", 0), 0u);

    const std::string removalLog = product.base.Path() + "usuwanie.log";
    output = RunCaptured(Quoted(product.folder + "deinst.exe") + " /S /LOG=" + removalLog, code, 30000);
    ASSERT_EQ(code, 0u) << output;
    lines = LogLines(removalLog);
    EXPECT_TRUE(HasLineStarting(lines, "> " + product.folder + "żółw.txt - usuwam plik ... OK")) << output;
    // The removal ends as the installation does, on the console and in the log.
    ASSERT_GE(lines.size(), 3u);
    // A removal's log ends with the closing banner and then the exit-code line.
    EXPECT_EQ(lines[lines.size() - 2], "____________________________________to wszystko.");
    EXPECT_NE(output.find("____________________________________to wszystko.\r\n"), std::string::npos) << output;
    EXPECT_TRUE(HasLineStarting(lines, "Kod wyjścia 0, koniec "));
    EXPECT_FALSE(IsFile(product.folder + "żółw.txt"));
}

TEST(RunLogFile, TheWizardAndTheUninstallerPageLogWhatTheyShow) {
    LoggedProduct product;
    const std::string log = product.base.Path() + "okno.log";
    {
        // The quotes enclose only the path here but the whole argument for the remover below, so
        // both forms of /LOG= are exercised. Without a licence the wizard goes to the
        // configuration page, and "Zakończ" on BZak marks the end of the installation.
        StartedCopy installer(product.installer, StartedCopy::Arguments{"/LOG=\"" + log + "\""});
        ASSERT_NE(installer.Window(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return installer.FrontPage() == IDC_PANELKONF; }, 10000));
        installer.SetText(IDC_EFOLDER, product.base.Path() + "Cel");
        installer.Click(IDC_BOK2);
        ASSERT_TRUE(installer.WaitForText(IDC_BZAK, "Zakończ")) << installer.Text(IDC_MEMOINST);
        installer.Click(IDC_BZAK);
        ASSERT_TRUE(installer.WaitForExit());
    }
    Strings lines = LogLines(log);
    ASSERT_GE(lines.size(), 3u);
    // The first logged step follows directly after the starting line.
    EXPECT_EQ(lines[1], "Tworzenie folderów .... OK");
    EXPECT_TRUE(HasLineStarting(lines, "Kopiowanie pliku żółw.txt .... OK"));
    EXPECT_TRUE(HasLineStarting(lines, "____________________________________to wszystko."));
    EXPECT_EQ(lines.back().rfind("Kod wyjścia 0, koniec ", 0), 0u) << lines.back();

    const std::string removalLog = product.base.Path() + "okno usuwania.log";
    {
        StartedCopy remover(product.folder + "deinst.exe", StartedCopy::Arguments{"\"/LOG=" + removalLog + "\""});
        ASSERT_NE(remover.Window(), nullptr);
        // Removal starts only after the TMessageForm question is answered yes; "Zamknij" on
        // Button2 marks its end.
        remover.Click(IDC_BODINST);
        HWND question = remover.WaitForDialog("TMessageForm");
        ASSERT_NE(question, nullptr);
        PressMessageFormButton(question, kYes);
        ASSERT_TRUE(remover.WaitForText(IDC_BUTTON2, "Zamknij")) << remover.Text(IDC_MEMOODINST);
        remover.Click(IDC_BUTTON2);
        ASSERT_TRUE(remover.WaitForExit());
    }
    lines = LogLines(removalLog);
    EXPECT_TRUE(HasLineStarting(lines, "> " + product.folder + "żółw.txt - usuwam plik ... OK"));
    // The uninstaller logs the removal of its own file as well.
    EXPECT_TRUE(HasLineStarting(lines, "> " + product.folder + "deinst.exe - usuwam plik ... OK"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "____________________________________to wszystko.");
    EXPECT_FALSE(IsFile(product.folder + "żółw.txt"));
}

TEST(RunLogFile, AFailedInstallLogsItsReasonAndItsExitCode) {
    LoggedProduct product;
    // The last file's Adler-32 broken: the check refuses the package.
    std::string bytes = InstallerPackageBytes(product.package);
    const std::string blob = ZlibStream(product.package.Files.back().Contents);
    const size_t at = bytes.find(blob);
    ASSERT_NE(at, std::string::npos);
    // Flipping the stream's last byte breaks its Adler-32 checksum, which zlib keeps in the final
    // four bytes.
    bytes[at + blob.size() - 1] ^= 0x5A;
    MakeProgramCopy(product.installer, bytes);
    const std::string log = product.base.Path() + "blad.log";
    DWORD code = 0;
    const std::string output =
        RunCaptured(Quoted(product.installer) + " /S /LOG=" + log + " /D=" + product.base.Path() + "Cel", code, 30000);
    EXPECT_EQ(code, 1u) << output;
    const Strings lines = LogLines(log);
    ASSERT_GE(lines.size(), 3u);
    // The reason is the line before the exit-code line and must also appear on the console.
    EXPECT_NE(output.find(lines[lines.size() - 2]), std::string::npos) << "the reason shown is logged: " << output;
    EXPECT_NE(lines[lines.size() - 2].find("Adler"), std::string::npos) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back().rfind("Kod wyjścia 1, koniec ", 0), 0u) << lines.back();
    // Cel is never made, so the package is refused before any folder is created.
    EXPECT_FALSE(IsFolder(product.base.Path() + "Cel"));
}

TEST(RunLogFile, ALogThatCannotBeMadeStopsTheRunBeforeAnythingIsWritten) {
    LoggedProduct product;
    DWORD code = 0;
    // The folder "brak" does not exist under base, so the log cannot be created; exit code 2 is
    // expected, and neither the target folder nor the registration key may appear.
    const std::string output = RunCaptured(Quoted(product.installer) + " /S /LOG=" + product.base.Path() +
                                               "brak\\x.log /D=" + product.base.Path() + "Cel",
                                           code, 30000);
    EXPECT_EQ(code, 2u) << output;
    EXPECT_NE(output.find("brak\\x.log"), std::string::npos) << output;
    EXPECT_FALSE(IsFolder(product.base.Path() + "Cel"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + product.word));
}

}  // namespace
}  // namespace devudo::test
