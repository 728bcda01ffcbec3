/*
 * Checks BuildQuestion, which returns the confirmation text shown before a build for a given
 * definition, against a table of file lists and shortcut names. Only two situations produce a
 * question: an empty file list, whatever the shortcut name, and a first entry ending in a
 * backslash while a shortcut name is set; every other case must give an empty string.
 */
#include "app/core/designer/BuildQuestion.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

TEST(BuildQuestion, AskedOnlyForAnEmptyListOrAShortcutToAFolderLine) {
    struct Case {
        const char* name;
        std::vector<TFileEntry> files;
        const char* shortcut;
        const char* question;  // "" when nothing is asked
    } cases[] = {
        {"empty list", {}, "Vostrel",
         "Lista plików jest pusta: instalka nie zainstaluje żadnego pliku, a jej deinstalator nie usunie sam siebie. "
         "Utworzyć ją mimo to?"},
        {"empty list, no shortcut", {}, "",
         "Lista plików jest pusta: instalka nie zainstaluje żadnego pliku, a jej deinstalator nie usunie sam siebie. "
         "Utworzyć ją mimo to?"},
        {"folder first with a shortcut", {{"C:\\P\\plugins\\", false}, {"C:\\P\\app.exe", true}}, "Vostrel",
         "Pierwsza pozycja listy plików to folder, a nie plik: skrót na pulpicie \"Vostrel\" poprowadzi do "
         "pierwszego pliku tego folderu. Utworzyć instalkę mimo to?"},
        {"folder first without a shortcut", {{"C:\\P\\plugins\\", false}}, "", ""},
        {"file first, folder after", {{"C:\\P\\app.exe", false}, {"C:\\P\\plugins\\", false}}, "Vostrel", ""},
        {"one file", {{"C:\\P\\app.exe", false}}, "Vostrel", ""},
    };
    // Each case builds a fresh TDefinition, so only Files and ShortcutName differ from the start
    // values, and the case name tags any failure.
    for (const Case& c : cases) {
        TDefinition definition;
        definition.Files = c.files;
        definition.ShortcutName = c.shortcut;
        EXPECT_EQ(BuildQuestion(definition), c.question) << c.name;
    }
}

}  // namespace
}  // namespace devudo
