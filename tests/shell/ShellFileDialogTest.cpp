// The file dialogs: their text rules as a table, and the real system dialogs
// answered from a watcher thread, as a user would answer them.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <ostream>
#include <type_traits>

#include "shell/FileDialogRules.h"
#include "shell/FileDialogs.h"
#include "support/ShellTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

const char* const kDefinitionFilter = "Definicja (*.fs)|*.FS";
const char* const kInstallerFilter = "Instalka (*.exe)|*.EXE";
const char* const kTextFilter = "Pliki tekstowe (*.txt, *.rtf)|*.TXT;*.RTF";

// ---- text rules ----

TEST(ShellFileDialogRules, DefaultExtensionIsTheFirstPatternWhenItIsAnExtension) {
    // Each row pairs a filter with the default extension it should give. The rows show the rule:
    // the first pattern after the first "|" must be "*." and something, with surrounding blanks
    // trimmed. Only the first of the ";"-separated patterns counts, so "*.TXT;*.RTF" gives ".TXT".
    // A bare "*", a plain file name or nothing after "|" gives "". A filter without any "|" is
    // read from its start, so "*.abc;*.d" gives ".abc".
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {kDefinitionFilter, ".FS"},
        {kTextFilter, ".TXT"},
        {kInstallerFilter, ".EXE"},
        {"Baner (*.bmp)|*.BMP", ".BMP"},
        {"Spisy wpisów rejestru (*.rg)|*.RG", ".RG"},
        {"", ""},
        {"Wszystko|*", ""},
        {"Opis|plik.txt", ""},
        {"Opis|  *.x  |Drugi|*.y", ".x"},
        {"Opis|*.a|Drugi|*.b", ".a"},
        {"*.abc;*.d", ".abc"},  // no "|": the text up to the first ";"
        {"Opis", ""},
        {"Opis|", ""},
    };
    // The rows have no names, so the filter is streamed after a failure to show which row broke.
    for (const auto& c : cases) EXPECT_EQ(FilterDefaultExtension(c.filter), c.extension) << c.filter;
}

// A literal with its zero bytes, the terminator left out.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the terminator, so it is dropped; passing the length keeps the inner zeros that a
    // plain char pointer would stop at. For example, Bytes("a\0b\0") has N 5 and keeps four bytes.
    return std::string(text, N - 1);
}

// Each "|" becomes a zero and two zeros close the list. "a|b|" already ends in a separator, so it
// ends in three zeros. An empty filter stays empty rather than becoming two zeros.
TEST(ShellFileDialogRules, FilterBecomesZeroSeparatedWithTwoZerosAtTheEnd) {
    EXPECT_EQ(FilterToDialogForm("a|b|c|d"), Bytes("a\0b\0c\0d\0\0"));
    EXPECT_EQ(FilterToDialogForm(kTextFilter), Bytes("Pliki tekstowe (*.txt, *.rtf)\0*.TXT;*.RTF\0\0"));
    EXPECT_EQ(FilterToDialogForm("a|b|"), Bytes("a\0b\0\0\0"));
    EXPECT_EQ(FilterToDialogForm(""), "");
}

// The extension comes from FilterDefaultExtension and is added only when LacksExtension holds. A
// filter without a default extension ("" or "*") leaves the name as it is, and so does an empty
// name.
TEST(ShellFileDialogRules, DefaultExtensionGoesOnlyOnNamesWithoutOne) {
    const struct {
        const char* filter;
        const char* name;
        const char* result;
    } cases[] = {
        {kInstallerFilter, "C:\\A\\inst X", "C:\\A\\inst X.EXE"},
        {kInstallerFilter, "C:\\A\\inst 1.5", "C:\\A\\inst 1.5"},  // ".5" is its extension
        {kDefinitionFilter, "C:\\F\\nowy.", "C:\\F\\nowy.FS"},     // a bare dot counts as none
        {kDefinitionFilter, "C:\\F\\x.fs", "C:\\F\\x.fs"},
        {kDefinitionFilter, "C:\\F.d\\nowy", "C:\\F.d\\nowy.FS"},  // a dot in the folder is not the name's
        {kDefinitionFilter, "nowy", "nowy.FS"},
        {"", "nowy", "nowy"},
        {"Wszystko|*", "nowy", "nowy"},
        {kDefinitionFilter, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyDefaultExtension(c.filter, c.name), c.result) << c.filter << " / " << c.name;
}

// Only the part after the last backslash, or after a drive colon as in "C:nowy", is looked at. A
// dot followed by nothing counts as no extension, while "a.b.c" has one.
TEST(ShellFileDialogRules, NameLacksAnExtensionWithoutADotInItsFileNamePartOrWithABareOne) {
    const struct {
        const char* name;
        bool lacks;
    } cases[] = {
        {"nowy", true},   {"nowy.", true}, {"C:\\F.d\\nowy", true},
        {"C:nowy", true}, {"x.fs", false}, {"C:\\A\\inst 1.5", false},
        {"a.b.c", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LacksExtension(c.name), c.lacks) << c.name;
}

// ---- the real dialogs ----

class ShellFileDialogs : public ::testing::Test {
protected:
    // The current folder is saved first so TearDown can put it back. start.fs is an existing
    // initial file, so the dialogs open in the scratch folder. x.fs is an existing file for the
    // open and overwrite cases.
    void SetUp() override {
        // The size passed is the whole buffer of MAX_PATH + 1 characters, room for a full path and
        // its terminator.
        GetCurrentDirectoryA(sizeof(previousFolder_), previousFolder_);
        start_ = scratch_ / "start.fs";
        WriteTextFile(start_, "x");
        WriteTextFile(scratch_ / "x.fs", "x");
    }
    // The dialogs move the current folder to where the user chose; the scratch
    // folder can only go once it is left.
    void TearDown() override { SetCurrentDirectoryA(previousFolder_); }

    char previousFolder_[MAX_PATH + 1] = {};
    ScratchDir scratch_;
    // This is the full path of start.fs, set in SetUp and passed as the initial file to every
    // dialog.
    std::string start_;
};

struct OpenCase {
    const char* name;
    const char* filter;
    // This is the text the watcher thread types into the name box before it accepts.
    const char* typed;
    const char* result;  // relative to the start folder
};
// ctest lists a case by its name rather than by its bytes.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

// Each row gets the fixture's own scratch folder and the restored current folder.
class ShellOpenDialog : public ShellFileDialogs, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ShellOpenDialog, StartsInTheInitialFilesFolderAndCompletesTheTypedName) {
    const OpenCase& c = GetParam();
    // The answer is armed before the call because AskOpenFileName does not return until the dialog
    // closes. The watcher thread answers it meanwhile.
    FileDialogAnswer answer(c.typed);
    std::string chosen = AskOpenFileName(nullptr, c.filter, start_, "Wczytaj definicję");
    // Join waits for the watcher, so what it saw is complete before it is checked.
    const FileDialogSeen& seen = answer.Join();
    ASSERT_TRUE(seen.seen) << "the dialog never appeared";
    EXPECT_EQ(seen.caption, "Wczytaj definicję");
    // Only the name shows, because DialogStartFor splits an existing initial file into its folder
    // and its name.
    EXPECT_EQ(seen.startName, "start.fs");
    // The dialog completes the typed name with the filter's extension, so "nowy" comes back as
    // "nowy.FS" in the scratch folder.
    EXPECT_EQ(chosen, scratch_ / c.result);
}

// The lambda turns each row's name into its test name. This needs names that are unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ShellOpenCases, ShellOpenDialog,
                         ::testing::Values(OpenCase{"NewName", kDefinitionFilter, "nowy", "nowy.FS"},
                                           OpenCase{"BareDot", kDefinitionFilter, "nowy.", "nowy.FS"},
                                           OpenCase{"ExistingFile", kDefinitionFilter, "x.fs", "x.fs"},
                                           OpenCase{"SeveralPatterns", kTextFilter, "licencja", "licencja.TXT"},
                                           OpenCase{"NoFilter", "", "nowy", "nowy"}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(ShellFileDialogs, CancelledOpenGivesNothing) {
    // An empty answer is used wherever the dialog is expected to give back "".
    FileDialogAnswer answer("");
    EXPECT_EQ(AskOpenFileName(nullptr, kDefinitionFilter, start_, "Wczytaj"), "");
    const FileDialogSeen& seen = answer.Join();
    EXPECT_TRUE(seen.seen);
}

// An existing file splits into its folder and its name. Any other text goes whole into the name
// with an empty folder, even a file in a missing folder.
TEST_F(ShellFileDialogs, StartIsTheFolderOfAnExistingFileOrTheTextAsItIs) {
    const struct {
        std::string initial;
        std::string folder;
        std::string name;
    } cases[] = {
        {start_, scratch_.Path(), "start.fs"},
        {scratch_ / "brak\\inny.fs", "", scratch_ / "brak\\inny.fs"},
        {"nowy", "", "nowy"},
        {"", "", ""},
        // A folder named with its backslash starts the dialog in it; without
        // the backslash it is a text like any other.
        {scratch_.Path(), scratch_.Path(), ""},
        {scratch_.Path().substr(0, scratch_.Path().size() - 1), "", scratch_.Path().substr(0, scratch_.Path().size() - 1)},
        {scratch_ / "brak\\", "", scratch_ / "brak\\"},
    };
    for (const auto& c : cases) {
        FileDialogStart start = DialogStartFor(c.initial);
        EXPECT_EQ(start.folder, c.folder) << c.initial;
        EXPECT_EQ(start.name, c.name) << c.initial;
    }
}

TEST_F(ShellFileDialogs, MissingInitialNameIsHandedToTheNameBox) {
    FileDialogAnswer answer("");
    // "nowy" names no existing file, so it reaches the name box unchanged.
    EXPECT_EQ(AskOpenFileName(nullptr, kDefinitionFilter, "nowy", "Wczytaj"), "");
    const FileDialogSeen& seen = answer.Join();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.startName, "nowy");
}

TEST_F(ShellFileDialogs, SaveProposesTheNameWithTheDefaultExtension) {
    const struct {
        const char* proposed;
        const char* shown;
    } cases[] = {
        {"C:\\A\\inst X", "C:\\A\\inst X.EXE"},
        {"C:\\A\\inst 1.5", "C:\\A\\inst 1.5"},
    };
    // These rows follow ApplyDefaultExtension: "inst X" gains ".EXE", while "inst 1.5" keeps ".5"
    // as its extension.
    for (const auto& c : cases) {
        FileDialogAnswer answer("");
        EXPECT_EQ(AskSaveFileName(nullptr, kInstallerFilter, c.proposed, "Zapisz instalkę"), "");
        const FileDialogSeen& seen = answer.Join();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.caption, "Zapisz instalkę");
        // The system's name box shows a path whose folder is missing either
        // whole or by its name part.
        const std::string shown = c.shown;
        // rfind('\\') + 1 keeps what follows the last backslash, for example "inst X.EXE".
        EXPECT_TRUE(seen.startName == shown || seen.startName == shown.substr(shown.rfind('\\') + 1)) << seen.startName;
    }
}

TEST_F(ShellFileDialogs, SaveReturnsTheChosenNameWithoutAddingAnExtension) {
    // Unlike the open dialog, which completed "nowy", the save dialog hands back "wynik" without
    // ".EXE". No overwrite question comes because no such file exists.
    FileDialogAnswer answer("wynik");
    std::string chosen = AskSaveFileName(nullptr, kInstallerFilter, start_, "Zapisz");
    const FileDialogSeen& seen = answer.Join();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.startName, "start.fs");
    EXPECT_FALSE(seen.overwriteQuestion);
    EXPECT_EQ(chosen, scratch_ / "wynik");
}

TEST_F(ShellFileDialogs, BothDialogsAreModalOverTheOwnerTheCallerNames) {
    // DestroyWindow is the deleter, so the owner window goes away even when an assertion below
    // returns early. "STATIC" is a predefined class, so no class has to be registered.
    std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&DestroyWindow)> owner(
        CreateWindowExA(0, "STATIC", "Projektant", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                        GetModuleHandleA(nullptr), nullptr),
        &DestroyWindow);
    ASSERT_NE(owner.get(), nullptr);
    {
        // Each dialog sits in its own block, so its watcher is joined and gone before the next
        // dialog opens.
        FileDialogAnswer answer("");
        EXPECT_EQ(AskOpenFileName(owner.get(), kDefinitionFilter, start_, "Wczytaj"), "");
        EXPECT_EQ(answer.Join().owner, owner.get());
    }
    {
        FileDialogAnswer answer("");
        EXPECT_EQ(AskSaveFileName(owner.get(), kDefinitionFilter, start_, "Zapisz"), "");
        EXPECT_EQ(answer.Join().owner, owner.get());
    }
}

TEST_F(ShellFileDialogs, SaveAsksBeforeAnExistingFileIsChosen) {
    // x.fs exists since SetUp, so the dialog must ask before accepting it. The watcher confirms,
    // since the name comes back.
    FileDialogAnswer answer("x.fs");
    std::string chosen = AskSaveFileName(nullptr, kDefinitionFilter, start_, "Zapisz");
    const FileDialogSeen& seen = answer.Join();
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(seen.overwriteQuestion);
    EXPECT_EQ(chosen, scratch_ / "x.fs");
    EXPECT_EQ(ReadTextFile(scratch_ / "x.fs"), "x");  // the dialog itself writes nothing
}

}  // namespace
}  // namespace devudo::test
