// The uninstall run over records made for the test, through a stand-in for the
// record box: the marks on every line, what goes and what stays.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sddl.h>

#include "app/uninstaller/UninstallRun.h"
#include "common/TextUtils.h"
#include "support/FakeFileHolders.h"
#include "support/InstallTestSupport.h"
#include "support/PendingRenames.h"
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
    THeldFilesAnswer FilesHeld(const Strings& programs) override { return held.Answer(programs); }
    int LineCount() override { return static_cast<int>(lines.size()); }
    std::string Line(int index) override { return lines.at(static_cast<size_t>(index)); }
    void ReplaceLine(int index, const std::string& text) override {
        if (std::find(marked.begin(), marked.end(), index) == marked.end()) marked.push_back(index);
        lines.at(static_cast<size_t>(index)) = text;
    }
    int AppendLine(const std::string& text) override {
        lines.push_back(text);
        return static_cast<int>(lines.size()) - 1;
    }
    void ShowLine(int index) override { shown.push_back(index); }
    void RunFinished() override { finished = true; }
    void StepFinished(int index, TStepOutcome outcome) override {
        reported.push_back(index);
        outcomes.push_back(outcome);
    }
    TStepOutcome OutcomeOf(int index) const {
        const auto at = std::find(reported.begin(), reported.end(), index);
        return at == reported.end() ? TStepOutcome::Ok : outcomes.at(static_cast<size_t>(at - reported.begin()));
    }

    Strings lines;
    std::vector<TStepOutcome> outcomes;
    std::vector<int> reported;  // the line of each outcome, in the order reported
    std::string question;
    std::vector<int> shown;
    std::vector<int> marked;  // each line's index when it was first rewritten
    bool finished = false;
    ScriptedHeldFilesAnswers held;

private:
    bool answer_;
};

// A file that cannot be deleted, though no program holds it (one a program
// holds goes at the next start of the system).
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
        EXPECT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY)) << path_;
    }
    ~ReadOnlyFile() { SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
    std::string path_;
};

// A front end that shows only what the run reports (the silent run prints
// the lines with an outcome) shows every line the run marked, each once.
void ExpectAnOutcomeForEachMarkedLine(const RecordLinesUi& ui) {
    std::vector<int> marked = ui.marked, reported = ui.reported;
    std::sort(marked.begin(), marked.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_FALSE(marked.empty());
    EXPECT_EQ(reported, marked);
}

class UninstallRun : public ::testing::Test {
protected:
    ~UninstallRun() override {
        DeleteRegTree(HKEY_CURRENT_USER, key_);
        DeleteRegTree(HKEY_LOCAL_MACHINE, key_);
        DeleteRegTree(HKEY_CURRENT_USER, topKey_);
    }
    // <d> stands for the scratch folder, <k> for the test's registry key, <t>
    // for a key of one level right below a root.
    Strings Lines(const Strings& lines) const {
        Strings result;
        for (const std::string& line : lines)
            result.push_back(ReplaceAll(ReplaceAll(ReplaceAll(line, "<d>", dir_.Path()), "<k>", key_), "<t>", topKey_));
        return result;
    }

    // The uninstaller as the installation leaves it: in the folder of the
    // record's files (here a name only: nothing runs from it).
    std::string Uninstaller() const { return dir_ / "deinst.exe"; }

    ScratchDir dir_;
    const std::string key_ = "Software\\" + UniqueWord("DevudoUninstallTest");
    const std::string topKey_ = UniqueWord("DevudoJedenPoziom");
};

// The uninstaller page and the silent run call the run without a pause of
// their own: a run so called stands still after each command, its line in view,
// before the next line is shown.
TEST_F(UninstallRun, TheProgramsRunPausesAfterEachCommand) {
    class TimedUi : public RecordLinesUi {
    public:
        using RecordLinesUi::RecordLinesUi;
        void ShowLine(int index) override {
            RecordLinesUi::ShowLine(index);
            times.push_back(std::chrono::steady_clock::now());
        }
        std::vector<std::chrono::steady_clock::time_point> times;
    };
    TimedUi ui(Lines({"[foldery programu]", "[pliki programu]", "[komendy deinstalatora]", "CREATE | <d>a.txt",
                      "CREATE | <d>b.txt"}));
    EXPECT_TRUE(ExecuteUninstall("T", ui));
    // Each command shows its line before and after it runs, then the next line.
    ASSERT_GE(ui.shown.size(), 6u);
    EXPECT_EQ(std::vector<int>(ui.shown.begin(), ui.shown.begin() + 6), (std::vector<int>{3, 3, 4, 4, 4, 5}));
    for (size_t after : {size_t{1}, size_t{4}}) {
        const auto paused = ui.times[after + 1] - ui.times[after];
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(paused).count(), 900) << after;
    }
    EXPECT_TRUE(IsFile(dir_ / "b.txt"));
}

TEST_F(UninstallRun, AnsweringNoLeavesEverythingAsItWas) {
    WriteTextFile(dir_ / "a.txt", "A");
    const Strings record = Lines({"[foldery programu]", "[pliki programu]", "<d>a.txt", "[komendy deinstalatora]"});
    RecordLinesUi ui(record, false);
    EXPECT_FALSE(ExecuteUninstall("", ui, kNoPause, Uninstaller()));
    EXPECT_EQ(ui.question, "Odinstalować program  ?");
    EXPECT_EQ(ui.lines, record);
    EXPECT_FALSE(ui.finished);
    EXPECT_TRUE(IsFile(dir_ / "a.txt"));
}

TEST_F(UninstallRun, EveryEntryIsMarkedWithWhatBecameOfIt) {
    MakeFolder(dir_ / "Tarvelo");
    for (const char* name : {"a.txt", "readonly.txt", "desk.lnk"}) WriteTextFile(dir_ / name, "x");
    MakeFolder(dir_ / "sub");
    MakeFolder(dir_ / "start");
    WriteTextFile(dir_ / "start\\a.lnk", "link");
    WriteTextFile(dir_ / "start\\other.txt", "someone else's");
    ReadOnlyFile readOnly(dir_ / "readonly.txt");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Parent\\Child", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, key_ + "\\M", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, key_ + "\\L", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\L", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared", "keep", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared", "added", "1");
    SetRegString(HKEY_CURRENT_USER, topKey_, "v", "1");
    MakeFolder(dir_ / "old");
    MakeFolder(dir_ / "old\\inner");

    RecordLinesUi ui(Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "[pliki programu]",
        "<d>a.txt",
        "<d>gone.txt",
        "<d>readonly.txt",
        "<d>sub",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\<k>\\Parent",
        "HKEY_CURRENT_USER\\<k>\\Parent\\Child",
        "HKEY_LOCAL_MACHINE\\<k>\\M",
        "hkey_current_user\\<k>\\L",
        "<t>",
        "HKEY_CURRENT_USER\\<k>\\Shared=added",
        "HKEY_CURRENT_USER\\<k>\\Shared=none",
        "[skrót na pulpicie]",
        "<d>desk.lnk",
        "<d>second.lnk",
        "[folder menu Start]",
        "<d>start\\",
        "<d>old\\",
        "<d>old\\inner\\",
        "[pliki menu Start]",
        "<d>start\\a.lnk",
        "<d>start\\missing.lnk",
        "[komendy deinstalatora]",
        "CREATE | <d>made.txt",
        "",
        "bogus | <d>a.txt",
    }));
    EXPECT_TRUE(ExecuteUninstall("Tarvelo Vostrel", ui, kNoPause, Uninstaller()));
    ExpectAnOutcomeForEachMarkedLine(ui);
    EXPECT_EQ(ui.question, "Odinstalować program Tarvelo Vostrel ?");
    EXPECT_TRUE(ui.finished);
    EXPECT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "[pliki programu]",
        "> <d>a.txt - usuwam plik ... OK",
        "> <d>gone.txt - usuwam plik ...  plik nie istnieje",
        "> <d>readonly.txt - usuwam plik ... niepowodzenie",
        "> <d>sub - usuwam plik ...  plik nie istnieje",
        "[wpisy w rejestrze]",
        "> HKEY_CURRENT_USER\\<k>\\Parent - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Parent\\Child - usuwam wpis ...  wpis nie istnieje",
        "> HKEY_LOCAL_MACHINE\\<k>\\M - usuwam wpis ... OK",
        "> hkey_current_user\\<k>\\L - usuwam wpis ... pominięty: brak klucza głównego",
        "> <t> - usuwam wpis ... pominięty: brak klucza głównego",
        "> HKEY_CURRENT_USER\\<k>\\Shared=added - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Shared=none - usuwam wpis ...  wpis nie istnieje",
        "[skrót na pulpicie]",
        "> <d>desk.lnk - usuwam skrót ... OK",
        "> <d>second.lnk - usuwam skrót ...  skrót nie istnieje",
        "[folder menu Start]",
        "<d>start\\",
        "<d>old\\",
        "<d>old\\inner\\",
        "[pliki menu Start]",
        "> <d>start\\a.lnk - usuwam skrót ... OK",
        "> <d>start\\missing.lnk - usuwam skrót ...  skrót nie istnieje",
        "[komendy deinstalatora]",
        "> CREATE | <d>made.txt ... OK",
        ">  ... niepowodzenie",
        "> bogus | <d>a.txt ... niepowodzenie",
        // The folders after the links that were in them, deepest first.
        "> <d>old\\inner\\ - usuwam folder ... OK",
        "> <d>start\\ - usuwam folder ... niepowodzenie",
        "> <d>old\\ - usuwam folder ... OK",
    }));
    EXPECT_TRUE(IsFolder(dir_ / "Tarvelo"));
    EXPECT_TRUE(IsFolder(dir_ / "start"));
    EXPECT_TRUE(IsFile(dir_ / "start\\other.txt"));
    EXPECT_TRUE(IsFile(dir_ / "readonly.txt"));
    EXPECT_TRUE(IsFile(dir_ / "made.txt"));  // made by the first command, listed nowhere
    EXPECT_FALSE(IsFile(dir_ / "a.txt"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\Parent"));
    EXPECT_FALSE(IsFolder(dir_ / "old"));
    // An entry without its root is never taken to be under the root of the one before.
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, key_ + "\\L"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\L"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, topKey_));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Shared", "keep"), std::optional<std::string>("1"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Shared", "added"), std::nullopt);
}

// The steps in their order (commands, program files, desktop shortcut,
// Start-menu entries, Start-menu folder, registry), and the lines brought into
// view: before each step's first entry, after each entry that was acted on,
// and the line after each entry of a list. The folder's step is a line added
// at the end, after its links' lines.
TEST_F(UninstallRun, StepsComeInTheirOrderAndEachShowsItsLines) {
    WriteTextFile(dir_ / "a.txt", "A");
    WriteTextFile(dir_ / "desk.lnk", "L");
    MakeFolder(dir_ / "start");
    WriteTextFile(dir_ / "start\\a.lnk", "L");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\X", "v", "1");
    RecordLinesUi ui(Lines({
        "[foldery programu]",     // 0
        "[pliki programu]",       // 1
        "<d>a.txt",               // 2
        "<d>gone.txt",            // 3
        "[wpisy w rejestrze]",    // 4
        "HKEY_CURRENT_USER\\<k>\\X",  // 5
        "[skrót na pulpicie]",    // 6
        "<d>desk.lnk",            // 7
        "[folder menu Start]",    // 8
        "<d>start\\",             // 9
        "[pliki menu Start]",     // 10
        "<d>start\\a.lnk",        // 11
        "[komendy deinstalatora]",  // 12
        "CREATE | <d>made.txt",   // 13
    }));
    EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause, Uninstaller()));
    EXPECT_EQ(ui.marked, (std::vector<int>{13, 2, 3, 7, 11, 14, 5}));
    EXPECT_EQ(ui.shown, (std::vector<int>{13, 13, 14, 2, 2, 3, 4, 7, 7, 8, 11, 12, 14, 5, 5, 6}));
    EXPECT_EQ(ui.lines[9], dir_ / "start\\");
    EXPECT_EQ(ui.lines.back(), "> " + dir_ / "start\\ - usuwam folder ... OK");
    EXPECT_FALSE(IsFolder(dir_ / "start"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\X"));
}

// A file that could not be removed keeps the product in the list of installed
// programs, so that its uninstaller can be run again; it goes once nothing stays.
TEST_F(UninstallRun, WhileAFileStaysTheRegistrationStays) {
    const std::string title = UniqueWord("Devudo Zostaje");
    const std::string registration = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title;
    const Strings record = Lines({
        "[foldery programu]",
        "[pliki programu]",
        "<d>a.txt",
        "<d>busy.txt",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\<k>",
        "HKEY_LOCAL_MACHINE\\" + registration + "=DisplayName",
        "HKEY_LOCAL_MACHINE\\" + registration,
        "[skrót na pulpicie]",
        "[komendy deinstalatora]",
    });
    WriteTextFile(dir_ / "a.txt", "A");
    WriteTextFile(dir_ / "busy.txt", "B");
    SetRegString(HKEY_CURRENT_USER, key_, "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, registration, "DisplayName", title);
    {
        ReadOnlyFile busy(dir_ / "busy.txt");
        RecordLinesUi ui(record);
        EXPECT_TRUE(ExecuteUninstall(title, ui, kNoPause, Uninstaller()));
        ExpectAnOutcomeForEachMarkedLine(ui);
        const std::string kept = " - usuwam wpis ... pozostawiony: nie wszystkie pliki usunięto";
        EXPECT_EQ(ui.lines[3], "> " + dir_ / "busy.txt" + " - usuwam plik ... niepowodzenie");
        EXPECT_EQ(ui.lines[5], "> HKEY_CURRENT_USER\\" + key_ + " - usuwam wpis ... OK");
        EXPECT_EQ(ui.lines[6], "> " + record[6] + kept);
        EXPECT_EQ(ui.lines[7], "> " + record[7] + kept);
        EXPECT_EQ(std::count(ui.outcomes.begin(), ui.outcomes.end(), TStepOutcome::Failed), 3);
        EXPECT_FALSE(IsFile(dir_ / "a.txt"));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key_));
        EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, registration, "DisplayName"), std::optional<std::string>(title));
    }
    // The file is free again: the second run takes it and the registration.
    RecordLinesUi again(record);
    EXPECT_TRUE(ExecuteUninstall(title, again, kNoPause, Uninstaller()));
    EXPECT_EQ(again.lines[3], "> " + dir_ / "busy.txt" + " - usuwam plik ... OK");
    EXPECT_EQ(again.lines[7], "> " + record[7] + " - usuwam wpis ... OK");
    EXPECT_FALSE(IsFile(dir_ / "busy.txt"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, registration));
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
    EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause, Uninstaller()));
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "[pliki programu]",
        "> <d>f.txt - usuwam plik ... OK",
        "[wpisy w rejestrze]",
        "[skrót na pulpicie]",
        "[folder menu Start]",
        "<d>start\\",
        "[pliki menu Start]",
        "[komendy deinstalatora]",
        "> <d>start\\ - usuwam folder ... OK",
    }));
    EXPECT_FALSE(IsFolder(dir_ / "start"));

    // Without the Start-menu sections and without a desktop entry nothing else moves.
    RecordLinesUi bare(Lines({"[foldery programu]", "[pliki programu]", "[wpisy w rejestrze]", "[skrót na pulpicie]",
                              "[komendy deinstalatora]"}));
    const Strings before = bare.lines;
    EXPECT_TRUE(ExecuteUninstall("T", bare, kNoPause, Uninstaller()));
    EXPECT_EQ(bare.lines, before);
    EXPECT_TRUE(bare.finished);
}

// A key whose security lets everyone read it and nothing more, as a
// machine-wide key looks to a user without administrator rights.
class ReadOnlyKey {
public:
    ReadOnlyKey(HKEY root, const std::string& path) : root_(root), path_(path) {
        SetRegString(root, path, "v", "1");
        SetSecurity("D:(A;;KR;;;WD)");
    }
    ~ReadOnlyKey() { SetSecurity("D:(A;;KA;;;WD)"); }
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

private:
    void SetSecurity(const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(root_, path_.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
        RegCloseKey(key);
        LocalFree(descriptor);
    }
    HKEY root_;
    std::string path_;
};

TEST_F(UninstallRun, ARelativeEntryAndARefusedKeyAreNeverActedOnAndCountAsFailed) {
    // A relative entry would name a file in whatever folder the run started in.
    WriteTextFile(dir_ / "rel.txt", "someone else's");
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.Path().c_str()));
    ReadOnlyKey refused(HKEY_CURRENT_USER, key_ + "\\Locked");
    HKEY probe = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (key_ + "\\Locked").c_str(), 0, KEY_ALL_ACCESS, &probe),
              ERROR_ACCESS_DENIED);

    RecordLinesUi ui(Lines({
        "[foldery programu]",
        "[pliki programu]",
        "rel.txt",
        "<d>gone.txt",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\<k>\\Locked=v",
        "[skrót na pulpicie]",
        "[komendy deinstalatora]",
    }));
    EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause, Uninstaller()));
    ExpectAnOutcomeForEachMarkedLine(ui);
    SetCurrentDirectoryA(before);
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "[pliki programu]",
        "> rel.txt - usuwam plik ... pominięty: to nie jest pełna ścieżka",
        "> <d>gone.txt - usuwam plik ...  plik nie istnieje",
        "[wpisy w rejestrze]",
        "> HKEY_CURRENT_USER\\<k>\\Locked=v - usuwam wpis ...  wpis nie istnieje",
        "[skrót na pulpicie]",
        "[komendy deinstalatora]",
    }));
    EXPECT_EQ(ui.outcomes,
              (std::vector<TStepOutcome>{TStepOutcome::Failed, TStepOutcome::Missing, TStepOutcome::Failed}));
    EXPECT_TRUE(IsFile(dir_ / "rel.txt"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Locked", "v"), std::optional<std::string>("1"));
}

// Once every file is gone, what the installation made goes too: its own
// uninstaller, then the folders it created, deepest first, and the registry
// keys it created, each only when nothing else is in it.
TEST_F(UninstallRun, WhatTheInstallationMadeGoesOnlyWhenNothingElseIsInIt) {
    for (const char* folder : {"Tarvelo", "Tarvelo\\Bars", "Tarvelo\\Bars\\Word", "Kept", "menu", "menu\\Firma",
                               "menu\\Firma\\Prog", "menu\\Other"})
        MakeFolder(dir_ / folder);
    WriteTextFile(dir_ / "Kept\\user.txt", "mine");
    WriteTextFile(dir_ / "Tarvelo\\Bars\\Word\\app.exe", "A");
    WriteTextFile(dir_ / "Tarvelo\\Bars\\Word\\deinst.exe", "U");
    WriteTextFile(dir_ / "menu\\Firma\\Prog\\a.lnk", "L");
    WriteTextFile(dir_ / "menu\\Other\\b.lnk", "someone else's");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Made\\Deeper\\Leaf", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared\\Leaf", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key_ + "\\Shared", "other", "1");

    RecordLinesUi ui(Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "<d>Tarvelo\\Bars\\",
        "<d>Tarvelo\\Bars\\Word\\",
        "<d>Kept\\",
        "<d>Gone\\",
        "[pliki programu]",
        "<d>Tarvelo\\Bars\\Word\\app.exe",
        "[wpisy w rejestrze]",
        "HKEY_CURRENT_USER\\<k>\\Made\\Deeper\\Leaf",
        "HKEY_CURRENT_USER\\<k>\\Shared\\Leaf",
        "[utworzone klucze rejestru]",
        "HKEY_CURRENT_USER\\<k>\\Made",
        "HKEY_CURRENT_USER\\<k>\\Made\\Deeper",
        "HKEY_CURRENT_USER\\<k>\\Shared",
        "HKEY_CURRENT_USER\\<k>\\Vanished",
        "[skrót na pulpicie]",
        "[folder menu Start]",
        "<d>menu\\Firma\\Prog\\",
        "[pliki menu Start]",
        "<d>menu\\Firma\\Prog\\a.lnk",
        "[utworzone foldery menu Start]",
        "<d>menu\\",
        "<d>menu\\Firma\\",
        "[komendy deinstalatora]",
    }));
    EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause, dir_ / "Tarvelo\\Bars\\Word\\deinst.exe"));
    ExpectAnOutcomeForEachMarkedLine(ui);
    for (int kept : {14, 30, 33}) EXPECT_EQ(ui.OutcomeOf(kept), TStepOutcome::Kept) << ui.lines[static_cast<size_t>(kept)];
    EXPECT_EQ(ui.lines, Lines({
        "[foldery programu]",
        "<d>Tarvelo\\",
        "<d>Tarvelo\\Bars\\",
        "<d>Tarvelo\\Bars\\Word\\",
        "<d>Kept\\",
        "<d>Gone\\",
        "[pliki programu]",
        "> <d>Tarvelo\\Bars\\Word\\app.exe - usuwam plik ... OK",
        "[wpisy w rejestrze]",
        "> HKEY_CURRENT_USER\\<k>\\Made\\Deeper\\Leaf - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Shared\\Leaf - usuwam wpis ... OK",
        "[utworzone klucze rejestru]",
        "> HKEY_CURRENT_USER\\<k>\\Made - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Made\\Deeper - usuwam wpis ... OK",
        "> HKEY_CURRENT_USER\\<k>\\Shared - usuwam wpis ... pozostawiony: klucz nie jest pusty",
        "> HKEY_CURRENT_USER\\<k>\\Vanished - usuwam wpis ...  wpis nie istnieje",
        "[skrót na pulpicie]",
        "[folder menu Start]",
        "<d>menu\\Firma\\Prog\\",
        "[pliki menu Start]",
        "> <d>menu\\Firma\\Prog\\a.lnk - usuwam skrót ... OK",
        "[utworzone foldery menu Start]",
        "<d>menu\\",
        "<d>menu\\Firma\\",
        "[komendy deinstalatora]",
        // In the order they happen: the Start-menu folder after its links,
        // the uninstaller, then the folders made, each after what was in it.
        "> <d>menu\\Firma\\Prog\\ - usuwam folder ... OK",
        "> <d>Tarvelo\\Bars\\Word\\deinst.exe - usuwam plik ... OK",
        "> <d>Tarvelo\\Bars\\Word\\ - usuwam folder ... OK",
        "> <d>Tarvelo\\Bars\\ - usuwam folder ... OK",
        "> <d>Tarvelo\\ - usuwam folder ... OK",
        "> <d>Kept\\ - usuwam folder ... pozostawiony: folder nie jest pusty",
        "> <d>Gone\\ - usuwam folder ...  folder nie istnieje",
        "> <d>menu\\Firma\\ - usuwam folder ... OK",
        "> <d>menu\\ - usuwam folder ... pozostawiony: folder nie jest pusty",
    }));
    EXPECT_FALSE(IsFolder(dir_ / "Tarvelo"));
    EXPECT_FALSE(IsFolder(dir_ / "menu\\Firma"));
    EXPECT_TRUE(IsFile(dir_ / "Kept\\user.txt"));
    EXPECT_TRUE(IsFile(dir_ / "menu\\Other\\b.lnk"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key_ + "\\Made"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key_ + "\\Shared", "other"), std::optional<std::string>("1"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key_));
}

// The uninstaller removes itself only as the installation wrote it: named
// deinst.exe, in the installation folder (however that folder is named when
// it is started), and only once every file went; otherwise it and its folder
// stay for another run.
TEST_F(UninstallRun, TheUninstallerGoesOnlyWhenItIsTheInstallationsOwnAndNothingStays) {
    struct Case {
        const char* name;
        const char* program;
        bool byShortName;
        bool fileLeft;
        bool removed;
    };
    const Case cases[] = {
        {"its own, all files gone", "Long Folder\\deinst.exe", false, false, true},
        {"its own, started by a short name", "Long Folder\\deinst.exe", true, false, true},
        {"its own, a file left", "Long Folder\\deinst.exe", false, true, false},
        {"another name", "Long Folder\\setup.exe", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTreeQuietly(dir_ / "Long Folder");
        MakeFolder(dir_ / "Long Folder");
        MakeFolder(dir_ / "Long Folder\\sub");
        WriteTextFile(dir_ / "Long Folder\\app.exe", "A");
        WriteTextFile(dir_ / c.program, "U");
        const Strings record = Lines({"[foldery programu]", "<d>Long Folder\\sub\\", "<d>Long Folder\\", "[pliki programu]",
                                      "<d>Long Folder\\app.exe", "[komendy deinstalatora]"});
        std::string started = dir_ / c.program;
        if (c.byShortName) {
            char shortPath[MAX_PATH] = {};
            ASSERT_NE(GetShortPathNameA(started.c_str(), shortPath, MAX_PATH), 0u);
            started = shortPath;
            ASSERT_EQ(started.find("Long Folder"), std::string::npos) << started;
        }
        RecordLinesUi ui(record);
        {
            std::optional<ReadOnlyFile> left;
            if (c.fileLeft) left.emplace(dir_ / "Long Folder\\app.exe");
            EXPECT_TRUE(ExecuteUninstall("T", ui, kNoPause, started));
        }
        EXPECT_EQ(IsFile(dir_ / c.program), !c.removed);
        EXPECT_EQ(IsFolder(dir_ / "Long Folder"), !c.removed);
        // With a file left, no folder is even looked at.
        ASSERT_EQ(ui.lines.size(), record.size() + (c.removed ? 1u : 0u) + (c.fileLeft ? 0u : 2u));
        if (c.removed) {
            EXPECT_EQ(ui.lines[record.size()], "> " + started + " - usuwam plik ... OK");
        }
        if (!c.fileLeft) {
            EXPECT_EQ(ui.lines[ui.lines.size() - 2], "> " + dir_ / "Long Folder\\sub\\ - usuwam folder ... OK");
            EXPECT_EQ(ui.lines.back(), "> " + dir_ / "Long Folder\\ - usuwam folder ... " +
                                           (c.removed ? "OK" : "pozostawiony: folder nie jest pusty"));
        }
    }
}

// A product installed into <d>Prod\, with its registration.
class InstalledRecord : public UninstallRun {
protected:
    InstalledRecord() {
        MakeFolder(dir_ / "Prod");
        WriteTextFile(dir_ / "Prod\\deinst.exe", "U");
        SetRegString(HKEY_LOCAL_MACHINE, registration_, "DisplayName", title_);
    }
    ~InstalledRecord() override { DeleteRegTree(HKEY_LOCAL_MACHINE, registration_); }

    bool Registered() const { return RegKeyExists(HKEY_LOCAL_MACHINE, registration_); }

    const std::string title_ = UniqueWord("Devudo Rejestracja");
    const std::string registration_ = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title_;
};

// Any removal that fails keeps the uninstaller, its folder and the product's
// registration, so that the uninstaller can be found and run again; once the
// cause is gone, the next run takes everything.
TEST_F(InstalledRecord, AFailedStepKeepsTheUninstallerItsFolderAndTheRegistration) {
    struct Case {
        const char* name;
        bool fileLeft;            // a program file cannot be deleted
        bool refuseValue;         // another entry of the record cannot be removed
        bool refuseRegistration;  // the registration itself cannot be removed
        const char* registrationKey;
    };
    const Case cases[] = {
        {"a file that cannot be deleted", true, false, false, "pozostawiony: nie wszystkie pliki usunięto"},
        {"another entry refused", false, true, false, "pozostawiony: nie wszystko usunięto"},
        {"the registration refused", false, false, true, "pozostawiony: nie wszystko usunięto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(dir_ / "Prod\\app.exe", "A");
        SetRegString(HKEY_LOCAL_MACHINE, registration_, "DisplayName", title_);
        // The registration comes before the other entry, as a merged record
        // may have it; without a title it is its values, one by one.
        const Strings record = Lines({
            "[foldery programu]",
            "<d>Prod\\",
            "[pliki programu]",
            "<d>Prod\\app.exe",
            "[wpisy w rejestrze]",
            "HKEY_LOCAL_MACHINE\\" + registration_ + "=DisplayName",
            "HKEY_LOCAL_MACHINE\\" + registration_,
            "HKEY_CURRENT_USER\\<k>\\Locked=v",
            "[skrót na pulpicie]",
            "[komendy deinstalatora]",
        });
        {
            std::optional<ReadOnlyFile> left;
            std::optional<ReadOnlyKey> value, registration;
            if (c.fileLeft) left.emplace(dir_ / "Prod\\app.exe");
            if (c.refuseValue) value.emplace(HKEY_CURRENT_USER, key_ + "\\Locked");
            if (c.refuseRegistration) registration.emplace(HKEY_LOCAL_MACHINE, registration_);
            RecordLinesUi ui(record);
            EXPECT_TRUE(ExecuteUninstall(title_, ui, kNoPause, dir_ / "Prod\\deinst.exe"));
            EXPECT_EQ(ui.lines[6], "> " + record[6] + " - usuwam wpis ... " + c.registrationKey);
            EXPECT_EQ(ui.lines.size(), record.size()) << "the uninstaller was acted on";
            EXPECT_EQ(ui.lines[1], record[1]) << "a folder was acted on";
            EXPECT_EQ(IsFile(dir_ / "Prod\\app.exe"), c.fileLeft);
            EXPECT_TRUE(IsFile(dir_ / "Prod\\deinst.exe"));
            EXPECT_TRUE(Registered());
        }
        RecordLinesUi again(record);
        EXPECT_TRUE(ExecuteUninstall(title_, again, kNoPause, dir_ / "Prod\\deinst.exe"));
        EXPECT_EQ(again.lines[6], "> " + record[6] + " - usuwam wpis ... OK");
        EXPECT_EQ(again.lines[record.size()], "> " + dir_ / "Prod\\deinst.exe - usuwam plik ... OK");
        EXPECT_EQ(again.lines.back(), "> " + dir_ / "Prod\\ - usuwam folder ... OK");
        EXPECT_FALSE(IsFile(dir_ / "Prod\\deinst.exe"));
        EXPECT_FALSE(IsFolder(dir_ / "Prod"));
        EXPECT_FALSE(Registered());
        MakeFolder(dir_ / "Prod");
        WriteTextFile(dir_ / "Prod\\deinst.exe", "U");
    }
}

// After the question, before anything is done, the run names the running
// programs that hold the product's files; the answer stops it with nothing
// done, looks again, or has them closed.
TEST_F(InstalledRecord, ProgramsHoldingTheFilesAreNamedBeforeAnythingIsDone) {
    using Answer = THeldFilesAnswer;
    const Strings holders{"Edytor"};
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool ran;
        int lookups, closes;
    } cases[] = {
        {"stopped", {Answer::Stop}, false, 1, 0},
        {"closed by the user", {Answer::Retry}, true, 2, 0},
        {"asked to close", {Answer::CloseThem}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(dir_ / "Prod\\app.exe", "A");
        SetRegString(HKEY_LOCAL_MACHINE, registration_, "DisplayName", title_);
        const Strings record = Lines({
            "[foldery programu]",
            "[pliki programu]",
            "<d>Prod\\app.exe",
            "<d>Prod\\gone.exe",
            "[wpisy w rejestrze]",
            "HKEY_LOCAL_MACHINE\\" + registration_,
            "[komendy deinstalatora]",
            "CREATE | <d>Prod\\made.txt",
        });
        FakeFileHolders fake({holders});
        RecordLinesUi ui(record);
        ui.held.answers = c.answers;
        EXPECT_EQ(ExecuteUninstall(title_, ui, kNoPause, dir_ / "Prod\\deinst.exe"), c.ran);
        ASSERT_EQ(fake.sessions.size(), 1u);
        EXPECT_EQ(fake.sessions[0], Strings{dir_ / "Prod\\app.exe"}) << "only the files that are there";
        EXPECT_EQ(ui.held.asked, std::vector<Strings>{holders});
        EXPECT_EQ(fake.lookups, c.lookups);
        EXPECT_EQ(fake.closes, c.closes);
        EXPECT_EQ(ui.finished, c.ran);
        EXPECT_EQ(IsFile(dir_ / "Prod\\app.exe"), !c.ran);
        EXPECT_EQ(IsFile(dir_ / "Prod\\made.txt"), c.ran) << "the commands run only when the run goes on";
        EXPECT_EQ(Registered(), !c.ran);
        if (!c.ran) {
            EXPECT_EQ(ui.lines, record);
        }
        MakeFolder(dir_ / "Prod");
        WriteTextFile(dir_ / "Prod\\deinst.exe", "U");
        DeleteFileA((dir_ / "Prod\\made.txt").c_str());
    }
}

// A file a running program still holds when its turn comes goes at the next
// start of the system, and so does each folder the installation made that
// holds nothing else by then, after it; the product leaves the list of
// installed programs as if they had gone.
TEST_F(InstalledRecord, AHeldFileAndTheFoldersLeftForItGoAtTheNextStart) {
    struct Case {
        const char* what;
        bool usersFile;      // the user's own file in the installation folder
        const char* folder;  // a folder of its own: what the next start is asked to do stays asked
    } cases[] = {{"nothing else in the folders", false, "ProdA"}, {"the user's file in the outer folder", true, "ProdB"}};
    const std::string fileLine = " - usuwam plik ... w użyciu: zostanie usunięty po ponownym uruchomieniu komputera";
    const std::string folderLine = " - usuwam folder ... zostanie usunięty po ponownym uruchomieniu komputera";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto in = [&](const std::string& name) { return dir_ / (c.folder + std::string("\\") + name); };
        MakeFolder(in(""));
        MakeFolder(in("sub"));
        WriteTextFile(in("deinst.exe"), "U");
        WriteTextFile(in("app.exe"), "A");
        WriteTextFile(in("sub\\held.dll"), "H");
        if (c.usersFile) WriteTextFile(in("mine.txt"), "the user's own");
        SetRegString(HKEY_LOCAL_MACHINE, registration_, "DisplayName", title_);
        const Strings record = Lines({
            "[foldery programu]",
            in(""),
            in("sub\\"),
            "[pliki programu]",
            in("app.exe"),
            in("sub\\held.dll"),
            "[wpisy w rejestrze]",
            "HKEY_LOCAL_MACHINE\\" + registration_,
            "[komendy deinstalatora]",
        });
        RecordLinesUi ui(record);
        {
            LockedFile held(in("sub\\held.dll"));
            ASSERT_TRUE(held.Locked());
            EXPECT_TRUE(ExecuteUninstall(title_, ui, kNoPause, in("deinst.exe")));
        }
        ExpectAnOutcomeForEachMarkedLine(ui);
        EXPECT_EQ(ui.lines[5], "> " + in("sub\\held.dll") + fileLine);
        EXPECT_EQ(ui.OutcomeOf(5), TStepOutcome::Scheduled);
        EXPECT_EQ(ui.lines[7], "> " + record[7] + " - usuwam wpis ... OK");
        EXPECT_FALSE(Registered());
        EXPECT_FALSE(IsFile(in("deinst.exe")));
        const Strings folders(ui.lines.end() - 2, ui.lines.end());
        EXPECT_EQ(folders, (Strings{"> " + in("sub\\") + folderLine,
                                    "> " + in("") +
                                        (c.usersFile ? " - usuwam folder ... pozostawiony: folder nie jest pusty"
                                                     : folderLine)}));
        EXPECT_TRUE(IsFile(in("sub\\held.dll"))) << "it goes only at the restart";

        // Asked in the order they can be done: the file, then its folder, then the one above.
        const std::vector<PendingRename> renames = PendingRenames();
        const int file = PendingRenameOf(renames, in("sub\\held.dll"));
        const int sub = PendingRenameOf(renames, in("sub"));
        const int prod = PendingRenameOf(renames, dir_ / c.folder);
        ASSERT_GE(file, 0);
        EXPECT_EQ(renames[static_cast<size_t>(file)].to, "");
        EXPECT_GT(sub, file);
        if (c.usersFile)
            EXPECT_EQ(prod, -1);
        else
            EXPECT_GT(prod, sub);
    }
}

// A product without files still has its folder: the record names it by the
// folders the installation made, or else the registration does.
TEST_F(InstalledRecord, WithoutProgramFilesTheUninstallerStillGoes) {
    struct Case {
        const char* name;
        bool folderMade;  // recorded as made by the installation
        bool folderGoes;
    };
    const Case cases[] = {
        {"a folder the installation made", true, true},
        {"a folder that was there, named by the registration", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolder(dir_ / "Prod");
        WriteTextFile(dir_ / "Prod\\deinst.exe", "U");
        SetRegString(HKEY_LOCAL_MACHINE, registration_, "InstallLocation", dir_ / "Prod");
        Strings record = Lines({"[foldery programu]", "[pliki programu]", "[wpisy w rejestrze]",
                                "HKEY_LOCAL_MACHINE\\" + registration_, "[skrót na pulpicie]",
                                "[komendy deinstalatora]"});
        if (c.folderMade) record.insert(record.begin() + 1, dir_ / "Prod\\");
        RecordLinesUi ui(record);
        EXPECT_TRUE(ExecuteUninstall(title_, ui, kNoPause, dir_ / "Prod\\deinst.exe"));
        ASSERT_EQ(ui.lines.size(), record.size() + (c.folderMade ? 2u : 1u));
        EXPECT_EQ(ui.lines[record.size()], "> " + dir_ / "Prod\\deinst.exe - usuwam plik ... OK");
        EXPECT_FALSE(IsFile(dir_ / "Prod\\deinst.exe"));
        EXPECT_EQ(IsFolder(dir_ / "Prod"), !c.folderGoes);
        EXPECT_FALSE(Registered());
    }
}

// Every file lies in folders the installation made below its own: the
// uninstaller above them is in its installation folder.
TEST_F(InstalledRecord, AnUninstallerAboveTheFoldersOfAllItsFilesIsInItsOwnFolder) {
    MakeFolder(dir_ / "Prod\\bin");
    MakeFolder(dir_ / "Prod\\bin\\pl");
    WriteTextFile(dir_ / "Prod\\bin\\pl\\app.pl", "P");
    WriteTextFile(dir_ / "Prod\\bin\\app.exe", "A");
    // The deepest file first: the shallowest one names the folder.
    const Strings record = Lines({"[foldery programu]", "<d>Prod\\", "<d>Prod\\bin\\", "<d>Prod\\bin\\pl\\",
                                  "[pliki programu]", "<d>Prod\\bin\\pl\\app.pl", "<d>Prod\\bin\\app.exe",
                                  "[wpisy w rejestrze]", "HKEY_LOCAL_MACHINE\\" + registration_,
                                  "[komendy deinstalatora]"});
    RecordLinesUi ui(record);
    EXPECT_TRUE(ExecuteUninstall(title_, ui, kNoPause, dir_ / "Prod\\deinst.exe"));
    ASSERT_EQ(ui.lines.size(), record.size() + 4);
    EXPECT_EQ(ui.lines[record.size()], "> " + dir_ / "Prod\\deinst.exe - usuwam plik ... OK");
    EXPECT_EQ(ui.lines.back(), "> " + dir_ / "Prod\\ - usuwam folder ... OK");
    EXPECT_FALSE(IsFolder(dir_ / "Prod"));
    EXPECT_FALSE(Registered());
}

// The user renamed the installation folder and made a new one of the old
// name with files of their own: the uninstaller in the renamed folder acts on
// nothing, not even asking, and says which folder it belongs to.
TEST_F(InstalledRecord, AnUninstallerStartedFromAnotherFolderActsOnNothing) {
    MakeFolder(dir_ / "Prod\\sub");
    MakeFolder(dir_ / "Prod-stary");
    WriteTextFile(dir_ / "Prod-stary\\deinst.exe", "U");
    WriteTextFile(dir_ / "Prod\\app.exe", "the user's own");
    WriteTextFile(dir_ / "Prod\\sub\\deinst.exe", "U");
    WriteTextFile(dir_ / "deinst.exe", "U");
    struct Case {
        const char* name;
        const char* program;
        Strings record;
    };
    const Case cases[] = {
        {"renamed, by its files", "Prod-stary\\deinst.exe",
         Lines({"[foldery programu]", "[pliki programu]", "<d>Prod\\app.exe", "[wpisy w rejestrze]",
                "HKEY_LOCAL_MACHINE\\" + registration_, "[komendy deinstalatora]"})},
        {"renamed, by the folders made", "Prod-stary\\deinst.exe",
         Lines({"[foldery programu]", "<d>", "<d>Prod\\", "[pliki programu]", "[wpisy w rejestrze]",
                "HKEY_LOCAL_MACHINE\\" + registration_, "[komendy deinstalatora]", "DELETE | <d>Prod\\app.exe"})},
        {"a folder below", "Prod\\sub\\deinst.exe",
         Lines({"[foldery programu]", "[pliki programu]", "<d>Prod\\app.exe", "[wpisy w rejestrze]",
                "HKEY_LOCAL_MACHINE\\" + registration_, "[komendy deinstalatora]"})},
        {"above a folder the installation did not make", "deinst.exe",
         Lines({"[foldery programu]", "[pliki programu]", "<d>Prod\\app.exe", "[wpisy w rejestrze]",
                "HKEY_LOCAL_MACHINE\\" + registration_, "[komendy deinstalatora]"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordLinesUi ui(c.record);
        try {
            ExecuteUninstall(title_, ui, kNoPause, dir_ / c.program);
            ADD_FAILURE() << "the run went on";
        } catch (const std::exception& refusal) {
            EXPECT_NE(std::string(refusal.what()).find("w folderze " + dir_ / "Prod\\"), std::string::npos) << refusal.what();
        }
        EXPECT_EQ(ui.question, "");
        EXPECT_EQ(ui.lines, c.record);
        EXPECT_EQ(ReadTextFile(dir_ / "Prod\\app.exe"), "the user's own");
        EXPECT_TRUE(IsFile(dir_ / c.program));
        EXPECT_TRUE(Registered());
    }
}

}  // namespace
}  // namespace devudo::test
