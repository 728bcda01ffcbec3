// The uninstaller's log as a person reads it: the record box of the running
// program scrolled along with the run, its scroll bars, its closing line, and
// the folder removals after the files that were in them, in the box, on the
// console of a silent run and in the log file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/TextUtils.h"
#include "common/Windows1250.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

const char* const kClosingLine = "____________________________________to wszystko.";

bool HasStyle(HWND window, DWORD style) { return (GetWindowLongW(window, GWL_STYLE) & style) != 0; }

// Which lines of a box of another process stand whole in its view.
struct View {
    int first = 0;  // the first line in view
    int rows = 0;   // how many lines the view holds
    bool Shows(int line) const { return line >= first && line < first + rows; }
};
View ViewOf(HWND box) {
    const auto top = [box](int line) {
        const LRESULT at = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        return static_cast<short>(HIWORD(SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0)));
    };
    // The run adds lines and scrolls between two of these messages: a view is
    // taken only when it stood still while it was measured.
    View view;
    for (int attempt = 0; attempt < 10; ++attempt) {
        RECT client{};
        GetClientRect(box, &client);
        const int lineHeight = top(1) - top(0);
        view.first = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
        view.rows = lineHeight > 0 ? (client.bottom - top(view.first)) / lineHeight : 0;
        if (view.rows > 0 && SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0) == view.first) break;
    }
    return view;
}

// Answers the uninstaller's question with yes and waits for the run's end;
// returns false when either did not come.
bool RunThroughThePage(const StartedCopy& remover) {
    remover.Click(IDC_BODINST);
    HWND question = remover.WaitForDialog("TMessageForm");
    if (question == nullptr) return false;
    PressMessageFormButton(question, kYes);
    return remover.WaitForText(IDC_BUTTON2, "Zamknij");
}

// The log file's lines between its first and its last (its times), in Windows-1250.
Strings StepLinesOfLog(const std::string& path) {
    const std::string bytes = ReadTextFile(path);
    Strings lines = SplitLines(bytes.size() >= 3 ? Windows1250FromUtf8(bytes.substr(3)) : std::string());
    if (lines.size() < 2) return {"<no log: " + path + ">"};
    return Strings(lines.begin() + 1, lines.end() - 1);
}

// A product in <d>Prod\ with a folder below, more files than the box shows
// lines, a command, and its uninstaller (named so that it stays) beside the
// files.
class RecordedProduct : public ::testing::Test {
protected:
    static constexpr int kFiles = 24;

    RecordedProduct() {
        MakeFiles();
        record_ = {"[foldery programu]", Prod(), Prod() + "sub\\", "[pliki programu]"};
        for (int i = 0; i < kFiles; ++i) record_.push_back(File(i));
        record_.push_back(Prod() + "sub\\b.txt");
        record_.insert(record_.end(), {"[wpisy w rejestrze]", "[skrót na pulpicie]", "[komendy deinstalatora]",
                                       "CREATE | " + dir_ / "made.txt"});
    }

    std::string Prod() const { return dir_ / "Prod\\"; }
    std::string File(int i) const { return Prod() + "plik" + std::to_string(100 + i) + ".txt"; }
    std::string Uninstaller() const { return Prod() + "usun.exe"; }
    std::string PackageBytes() const {
        return UninstallerPackageBytes(TUninstallerPackage{UniqueWord("Dziennik"), JoinLinesCrLf(record_)});
    }
    void MakeFiles() const {
        MakeFolder(Prod());
        MakeFolder(Prod() + "sub");
        for (int i = 0; i < kFiles; ++i) WriteTextFile(File(i), "x");
        WriteTextFile(Prod() + "sub\\b.txt", "b");
    }
    // The steps in the order they happen: the command, the files, then each
    // folder, deepest first (the uninstaller stays in the installation's).
    Strings StepsInTheirOrder() const {
        Strings steps{"> CREATE | " + dir_ / "made.txt ... OK"};
        for (size_t i = 4; i < 4 + kFiles + 1; ++i) steps.push_back("> " + record_[i] + " - usuwam plik ... OK");
        steps.push_back("> " + Prod() + "sub\\ - usuwam folder ... OK");
        steps.push_back("> " + Prod() + " - usuwam folder ... pozostawiony: folder nie jest pusty");
        return steps;
    }

    ScratchDir dir_;
    Strings record_;
};

TEST_F(RecordedProduct, TheBoxScrollsWithTheRunAndEndsAtTheClosingLine) {
    StartedCopy remover(Uninstaller(), PackageBytes());
    ASSERT_NE(remover.Window(), nullptr);
    HWND box = remover.Control(IDC_MEMOODINST);
    ASSERT_NE(box, nullptr);
    const int commandLine = static_cast<int>(record_.size()) - 1;
    const View start = ViewOf(box);
    ASSERT_FALSE(start.Shows(commandLine)) << "the record fits the box: it cannot show scrolling";
    remover.Click(IDC_BODINST);
    HWND question = remover.WaitForDialog("TMessageForm");
    ASSERT_NE(question, nullptr);
    PressMessageFormButton(question, kYes);
    // The view as the run goes, one message a look: the program answers each
    // when it next serves its messages, between two steps.
    // Each look measures the view as it stands: a horizontal bar that comes
    // and goes changes how many lines it holds.
    std::vector<View> views;
    std::string seen;
    ASSERT_TRUE(WaitUntil([&] {
        views.push_back(ViewOf(box));
        seen += std::to_string(views.back().first) + "+" + std::to_string(views.back().rows) + " ";
        return ControlText(remover.Control(IDC_BUTTON2)) == "Zamknij";
    }, 30000)) << ControlText(box);
    SaveScreenshot(remover.Window(), "uninstaller-log-end");
    // The command runs first (the record lists it last), and stands still
    // for a second in view; then the view goes back up to the files.
    const auto atCommand =
        std::find_if(views.begin(), views.end(), [&](const View& view) { return view.Shows(commandLine); });
    ASSERT_NE(atCommand, views.end()) << seen;
    // The window answers while the command's line stands in view: many
    // looks land in that second, not one after it.
    EXPECT_GE(std::count_if(views.begin(), views.end(), [&](const View& view) { return view.Shows(commandLine); }), 3)
        << seen;
    EXPECT_NE(std::find_if(atCommand, views.end(), [](const View& view) { return view.first <= 4; }), views.end())
        << seen;

    const Strings lines = SplitLines(ControlText(box));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), kClosingLine);
    // The closing line and the steps just before it are in view.
    const View end = ViewOf(box);
    const int closing = static_cast<int>(lines.size()) - 1;
    EXPECT_GT(end.rows, 2) << "the box shows too few lines to tell";
    for (int line : {closing, closing - 1, closing - 2}) EXPECT_TRUE(end.Shows(line)) << line << ": " << lines[line];
    EXPECT_GT(end.first, 0);
    EXPECT_TRUE(HasStyle(box, WS_VSCROLL)) << "no vertical scroll bar over a record taller than the box";
}

// The folder lines follow the lines of the files that were in them, and the
// console and the log file have the steps in the order they happened.
TEST_F(RecordedProduct, FolderLinesComeAfterTheFilesInTheBoxTheConsoleAndTheLog) {
    ScratchDir logs;
    Strings box;
    {
        StartedCopy remover(Uninstaller(), PackageBytes());
        ASSERT_NE(remover.Window(), nullptr);
        ASSERT_TRUE(RunThroughThePage(remover)) << remover.Text(IDC_MEMOODINST);
        box = SplitLines(remover.Text(IDC_MEMOODINST));
        remover.Click(IDC_BUTTON2);
        EXPECT_TRUE(remover.WaitForExit());
    }
    const Strings steps = StepsInTheirOrder();
    // The record as it was, its steps marked in place, then the folders'
    // removals in their order, then the closing line.
    Strings expected = record_;
    for (size_t i = 4; i < 4 + kFiles + 1; ++i) expected[i] = "> " + record_[i] + " - usuwam plik ... OK";
    expected.back() = steps.front();
    expected.insert(expected.end(), steps.end() - 2, steps.end());
    expected.push_back(kClosingLine);
    EXPECT_EQ(box, expected);

    DeleteFileA((dir_ / "made.txt").c_str());
    MakeFiles();
    DWORD code = 0;
    const std::string log = logs / "usuwanie.log";
    const std::string console = RunCaptured(Quoted(Uninstaller()) + " /S /LOG=" + Quoted(log), code, 30000);
    EXPECT_EQ(code, 0u) << console;
    // Both end as the box does.
    Strings closed = steps;
    closed.push_back(kClosingLine);
    EXPECT_EQ(SplitLines(console), closed);
    EXPECT_EQ(StepLinesOfLog(log), closed);
}

// A record whose lines all fit shows no horizontal scroll bar, before the run
// or after it; one line wider than the box shows it, whether the record has it
// or the run writes it.
TEST(UninstallerLogBox, AHorizontalScrollBarOnlyWhileALineIsWiderThanTheBox) {
    struct Case {
        const char* name;
        std::string entry;  // a Start-menu link that is not there
        bool barBefore, barAfter;
    };
    const Case cases[] = {
        {"short lines", "C:\\x\\a.lnk", false, false},
        {"a line wider than the box", "C:\\" + std::string(200, 'w') + "\\a.lnk", true, true},
        {"a line the run makes wider", "C:\\" + std::string(40, 'a') + "\\a.lnk", false, true},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Strings record{"[foldery programu]", "[pliki programu]", "[wpisy w rejestrze]", "[skrót na pulpicie]",
                             "[pliki menu Start]", c.entry, "[komendy deinstalatora]"};
        StartedCopy remover(dir / "usun.exe",
                            UninstallerPackageBytes(TUninstallerPackage{UniqueWord("Pasek"), JoinLinesCrLf(record)}));
        ASSERT_NE(remover.Window(), nullptr);
        HWND box = remover.Control(IDC_MEMOODINST);
        EXPECT_EQ(HasStyle(box, WS_HSCROLL), c.barBefore);
        ASSERT_TRUE(RunThroughThePage(remover)) << remover.Text(IDC_MEMOODINST);
        EXPECT_NE(remover.Text(IDC_MEMOODINST).find(c.entry + " - usuwam skrót ...  skrót nie istnieje"),
                  std::string::npos);
        EXPECT_EQ(HasStyle(box, WS_HSCROLL), c.barAfter);
        SaveScreenshot(remover.Window(), std::string("uninstaller-bar-") + (c.barAfter ? "shown-" : "hidden-") +
                                             (c.barBefore ? "record" : "run"));
        remover.Click(IDC_BUTTON2);
        EXPECT_TRUE(remover.WaitForExit());
    }
}

}  // namespace
}  // namespace devudo::test
