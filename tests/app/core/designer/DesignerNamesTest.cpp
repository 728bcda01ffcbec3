/*
 * Tests three name helpers of the installer designer against tables of cases. The first proposes a
 * save name beside the program. The second recognises the program's own path. The third accepts or
 * refuses a path as a definition file by its extension.
 */
#include "app/core/designer/DesignerNames.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

// The expected names show the rule: the program's folder, then "inst " and the title, then the
// extension. Each character Windows forbids in a name becomes "_". An empty title still leaves the
// prefix and its blank, as in "inst .exe".
TEST(DesignerNames, ProposedNamesStandBesideTheProgram) {
    struct Case {
        const char* program;
        const char* title;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C:\\Narzedzia\\devudo.exe", "Tarvelo Vostrel", ".exe", "C:\\Narzedzia\\inst Tarvelo Vostrel.exe"},
        {"C:\\Narzedzia\\devudo.exe", "", ".exe", "C:\\Narzedzia\\inst .exe"},
        {"C:\\N\\devudo.exe", "Zażółć", ".fs", "C:\\N\\inst Zażółć.fs"},
        {"D:\\a.b\\x.exe", "wersja 1.5", ".rg", "D:\\a.b\\inst wersja 1.5.rg"},
        // Characters Windows forbids in names never reach the save dialog.
        {"C:\\N\\devudo.exe", "Vostrel: 2.0 <beta>?", ".exe", "C:\\N\\inst Vostrel_ 2.0 _beta__.exe"},
        {"C:\\N\\devudo.exe", "Bars\\Word/x", ".fs", "C:\\N\\inst Bars_Word_x.fs"},
    };
    // The title is streamed with each failure, so a broken row names its case.
    for (const Case& c : cases) EXPECT_EQ(ProposedFileName(c.program, c.title, c.extension), c.expected) << c.title;
}

// Only letter case is ignored. A trailing blank, or another file name in the same folder, makes
// the path not the program's.
TEST(DesignerNames, OwnPathIsRecognisedInAnyLetterCase) {
    struct Case {
        const char* chosen;
        bool own;
    } cases[] = {
        {"C:\\Narzedzia\\devudo.exe", true},
        {"c:\\NARZEDZIA\\Devudo.EXE", true},
        {"C:\\Narzedzia\\devudo.exe ", false},
        {"C:\\Narzedzia\\inst devudo.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProgramPath(c.chosen, "C:\\Narzedzia\\devudo.exe"), c.own) << c.chosen;
}

// Only a final extension of exactly two letters, "lc" in any case, counts. The letters inside a
// folder name, as a bare file name, before another extension or at the start of a longer one are
// all refused, and so is the empty path.
TEST(DesignerNames, OnlyTheLcExtensionInAnyLetterCaseNamesADefinitionFile) {
    struct Case {
        const char* path;
        bool accepted;
    } cases[] = {
        {"C:\\D\\inst Vostrel.lc", true},  {"C:\\D\\inst Vostrel.Lc", true},
        {"C:\\D\\inst Vostrel.LC", true},  {"C:\\D\\inst Vostrel.lC", true},
        {"C:\\D\\inst Vostrel.fs", false}, {"C:\\D\\inst.lc\\Vostrel", false},
        {"C:\\D\\lc", false},              {"C:\\D\\x.lc.fs", false},
        {"C:\\D\\x.lcx", false},           {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasDefinitionFileExtension(c.path), c.accepted) << c.path;
}

}  // namespace
}  // namespace devudo
