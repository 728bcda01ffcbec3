// The uninstall run over records made for the test, through a stand-in for the
// record box: the marks on every line, what goes and what stays.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/uninstaller/UninstallRun.h"
#include "common/TextUtils.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;
// The record box stands for nobody who reads it.
constexpr unsigned kNoPause = 0;

class RecordLinesUi : public IUninstallUi {
public:
    explicit RecordLinesUi(Strings record, bool answer = true) : lines(std::move(record)), answer_(answer) {}
    bool Confirm(const std::string& text) override {
        question = text;
        return answer_;
    }
    int LineCount() override { return static_cast<int>(lines.size()); }
    std::string Line(int index) override { return lines.at(static_cast<size_t>(index)); }
    void ReplaceLine(int index, const std::string& text) override { lines.at(static_cast<size_t>(index)) = text; }
    void ShowLine(int index) override { shown.push_back(index); }
    void RunFinished() override { finished = true; }

    Strings lines;
    std::string question;
    std::vector<int> shown;
    bool finished = false;

private:
    bool answer_;
};

class UninstallRun : public ::testing::Test {
protected:
    ~UninstallRun() override {
        DeleteRegTree(HKEY_CURRENT_USER, key_);
        DeleteRegTree(HKEY_LOCAL_MACHINE, key_);
    }
    // <d> stands for the scratch folder, <k> for the test's registry key.
    Strings Lines(const Strings& lines) const {
        Strings result;
        for (const std::string& line : lines) result.push_back(ReplaceAll(ReplaceAll(line, "<d>", dir_.Path()), "<k>", key_));
        return result;
    }

    ScratchDir dir_;
    const std::string key_ = "Software\\" + UniqueWord("DevudoUninstallTest");
};

TEST(UninstallRunPause, TheProgramsRunsPauseASecondAfterEachCommand) {
    // The uninstaller page and the silent run call the run without a pause of their own.
    EXPECT_EQ(kUninstallCommandPauseMs, 1000u);
}

TEST_F(UninstallRun, AnsweringNoLeavesEverythingAsItWas) {
    WriteTextFile(dir_ / "a.txt", "A");
    const Strings record = Lines({"[foldery programu]", "[pliki programu]", "<d>a.txt", "[komendy deinstalatora]"});
    RecordLinesUi ui(record, false);
    EXPECT_FALSE(ExecuteUninstall("", ui, kNoPause));
    EXPECT_EQ(ui.question, "Odinstalować program  ?");
    EXPECT_EQ(ui.lines, record);
    EXPECT_FALSE(ui.finished);
    EXPECT_TRUE(IsFile(dir_ / "a.txt"));
}

TEST_F(UninstallRun, EveryEntryIsMarkedWithWhatBecameOfIt) {
    MakeFolder(dir_ / "Tarvelo");
    for (const char* name : {"a.txt", "locked.txt", "desk.lnk"}) WriteTextFile(dir_ / name, "x");
    MakeFolder(dir_ / "sub");
    MakeFolder(dir_ / "start");
    WriteTextFile(dir_ / "start\\a.lnk", "link");
    WriteTextFile(dir_ / "start\\other.txt", "someone else's");
    LockedFile locked(dir_ / "locked.txt");
    ASSERT_TRUE(locked.Locked());
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Parent\\Child", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, key_ + "\\M", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, key_ + "\\L", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\L", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared", "keep", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared", "added", "1");

    RecordLinesUi ui(Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "[pliki programu]",
        "<d>a.txt",
        "<d>gone.txt",
        "<d>locked.txt",
        "<d>sub",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\<k>\\Parent",
        "HKEY_CURRENT_USER\\<k>\\Parent\\Child",
        "HKEY_LOCAL_MACHINE\\<k>\\M",
        "hkey_current_user\\<k>\\L",
        "HKEY_CURRENT_USER\\<k>\\Shared=added",
        "HKEY_CURRENT_USER\\<k>\\Shared=none",
        "[skrót na pulpicie]",
        "<d>desk.lnk",
        "<d>second.lnk",
        "[folder menu Start]",
        "<d>start\\",
        "[pliki menu Start]",
        "<d>start\\a.lnk",
        "<d>start\\missing.lnk",
        "[komendy deinstalatora]",
        "CREATE | <d>made.txt",
        "",
        "bogus | <d>a.txt",
    }));
    EXPECT_TRUE(ExecuteUninstall("Tarvelo Vostrel", ui, kNoPause));
    EXPECT_EQ(ui.question, "Odinstalować program Tarvelo Vostrel ?");
    EXPECT_TRUE(ui.finished);
    EXPECT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "[pliki programu]",
        "> <d>a.txt - usuwam plik ... OK",
        "> <d>gone.txt - usuwam plik ...  plik nie istnieje",
        "> <d>locked.txt - usuwam plik ... niepowodzenie",
        "> <d>sub - usuwam plik ...  plik nie istnieje",
        "[wpisy w rejestrze]",
        "> HKEY_CURRENT_USER\\<k>\\Parent - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Parent\\Child - usuwam wpis ...  wpis nie istnieje",
        "> HKEY_LOCAL_MACHINE\\<k>\\M - usuwam wpis ... OK",
        "> hkey_current_user\\<k>\\L - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Shared=added - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Shared=none - usuwam wpis ...  wpis nie istnieje",
        "[skrót na pulpicie]",
        "> <d>desk.lnk - usuwam skrót ... OK",
        "<d>second.lnk",
        "[folder menu Start]",
        "> <d>start\\ - usuwam folder ... niepowodzenie",
        "[pliki menu Start]",
        "> <d>start\\a.lnk - usuwam skrót ... OK",
        "> <d>start\\missing.lnk - usuwam skrót ...  skrót nie istnieje",
        "[komendy deinstalatora]",
        "> CREATE | <d>made.txt ... OK",
        ">  ... niepowodzenie",
        "> bogus | <d>a.txt ... niepowodzenie",
    }));
    EXPECT_TRUE(IsFolder(dir_ / "Tarvelo"));
    EXPECT_TRUE(IsFolder(dir_ / "start"));
    EXPECT_TRUE(IsFile(dir_ / "start\\other.txt"));
    EXPECT_TRUE(IsFile(dir_ / "locked.txt"));
    EXPECT_TRUE(IsFile(dir_ / "made.txt"));  // made by the first command, listed nowhere
    EXPECT_FALSE(IsFile(dir_ / "a.txt"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\Parent"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, key_ + "\\L"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\L"));  // looked for under the entry before's root
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Shared", "keep"), std::optional<std::string>("1"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Shared", "added"), std::nullopt);
}

TEST_F(UninstallRun, SectionsWithoutEntriesAreLeftAlone) {
    WriteTextFile(dir_ / "f.txt", "x");
    MakeFolder(dir_ / "start");
    RecordLinesUi ui(Lines({
        "[foldery programu]",
        "[pliki programu]",
        "<d>f.txt",
        "[wpisy w rejestrze]",
        "[skrót na pulpicie]",
        "[folder menu Start]",
        "<d>start\\",
        "[pliki menu Start]",
        "[komendy deinstalatora]",
    }));
    EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause));
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "[pliki programu]",
        "> <d>f.txt - usuwam plik ... OK",
        "[wpisy w rejestrze]",
        "[skrót na pulpicie]",
        "[folder menu Start]",
        "> <d>start\\ - usuwam folder ... OK",
        "[pliki menu Start]",
        "[komendy deinstalatora]",
    }));
    EXPECT_FALSE(IsFolder(dir_ / "start"));

    // Without the Start-menu sections and without a desktop entry nothing else moves.
    RecordLinesUi bare(Lines({"[foldery programu]", "[pliki programu]", "[wpisy w rejestrze]", "[skrót na pulpicie]",
                              "[komendy deinstalatora]"}));
    const Strings before = bare.lines;
    EXPECT_TRUE(ExecuteUninstall("T", bare, kNoPause));
    EXPECT_EQ(bare.lines, before);
    EXPECT_TRUE(bare.finished);
}

}  // namespace
}  // namespace devudo::test
