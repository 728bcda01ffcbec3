/*
 * Tests the functions that keep a title's uninstall registration fields as lines of a registry
 * list, each of the form "<machine uninstall key><title>=<value name>=<value>".
 * SetRegistrationField adds, replaces or, given an empty value, removes such a line, and
 * RegistrationFieldValue reads it back. RetitleRegistrationFields moves a title's lines to another
 * title. Two helpers turn plain strings into rows and rows back into strings, so whole lists can
 * be compared and unrelated lines can be seen to keep their place.
 */
#include "app/core/designer/RegistrationFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devudo {
namespace {

// The machine-wide uninstall list key with its trailing backslash; a field line is this key, then
// the title, then "=name=value".
const std::string kEntry = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Flattens rows to their Line text so a whole list is checked with one EXPECT_EQ.
std::vector<std::string> Lines(const std::vector<TRegistryRow>& rows) {
    std::vector<std::string> lines;
    for (const TRegistryRow& row : rows) lines.push_back(row.Line);
    return lines;
}

// Builds rows that hold only the given lines; any other TRegistryRow member keeps its default.
std::vector<TRegistryRow> Rows(const std::vector<std::string>& lines) {
    std::vector<TRegistryRow> rows;
    for (const std::string& line : lines) rows.push_back(TRegistryRow{line});
    return rows;
}

// New fields are appended after the rows already there, in the order they are set, and a non-ASCII
// value is stored as given.
TEST(RegistrationFields, FieldsAreAddedChangedAndRemovedAsLinesOfTheTitlesEntry) {
    const std::string other = "HKEY_CURRENT_USER\\Software\\Tarvelo=Wersja=1.0";
    std::vector<TRegistryRow> rows = Rows({other});
    SetRegistrationField(rows, "Tarvelo Vostrel", "DisplayVersion", "2.1");
    SetRegistrationField(rows, "Tarvelo Vostrel", "Publisher", "Żółw Sp. z o.o.");
    EXPECT_EQ(Lines(rows), (std::vector<std::string>{other, kEntry + "Tarvelo Vostrel=DisplayVersion=2.1",
                                                     kEntry + "Tarvelo Vostrel=Publisher=Żółw Sp. z o.o."}));
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "DisplayVersion"), "2.1");
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "Publisher"), "Żółw Sp. z o.o.");

    // Changed in place, whatever else stands around it.
    rows.push_back(TRegistryRow{"HKEY_CURRENT_USER\\Software\\Tarvelo=Po=1"});
    // The entry at index 1 is rewritten where it stands rather than moved, and no row is added, so
    // there are four rows before and after.
    SetRegistrationField(rows, "Tarvelo Vostrel", "DisplayVersion", "2.2");
    EXPECT_EQ(rows[1].Line, kEntry + "Tarvelo Vostrel=DisplayVersion=2.2");
    EXPECT_EQ(rows.size(), 4u);

    // An empty value removes the line; with both fields cleared, only the two unrelated lines
    // remain, in their order, and reading gives an empty string.
    SetRegistrationField(rows, "Tarvelo Vostrel", "DisplayVersion", "");
    SetRegistrationField(rows, "Tarvelo Vostrel", "Publisher", "");
    EXPECT_EQ(Lines(rows), (std::vector<std::string>{other, "HKEY_CURRENT_USER\\Software\\Tarvelo=Po=1"}));
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "DisplayVersion"), "");
}

// Each of the lines below fails one condition for being the title's DisplayVersion field.
TEST(RegistrationFields, OnlyARootedTextLineOfTheTitlesOwnEntryIsAField) {
    const std::vector<std::string> lines = {
        // Another product's entry, another root, a number, a line with the
        // root left to the line before, another value name.
        kEntry + "Inny=DisplayVersion=9",
        "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel=DisplayVersion=8",
        "I" + kEntry + "Tarvelo Vostrel=DisplayVersion=7",
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel=DisplayVersion=6",
        kEntry + "Tarvelo Vostrel=DisplayName=5",
    };
    std::vector<TRegistryRow> rows = Rows(lines);
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "DisplayVersion"), "");
    SetRegistrationField(rows, "Tarvelo Vostrel", "DisplayVersion", "");
    // Reading gave "", clearing removed nothing, and the next line's retitling renames nothing, so
    // the list still equals what was built.
    EXPECT_EQ(Lines(rows), lines);
    RetitleRegistrationFields(rows, "Tarvelo Vostrel", "Nowy");
    EXPECT_EQ(Lines(rows), lines);
}

TEST(RegistrationFields, TheLastOfSeveralLinesWinsAndTheOthersGoWhenTheFieldIsSet) {
    // Written in order, the last line is the value an installation leaves;
    // letter case does not make another entry.
    std::vector<TRegistryRow> rows = Rows({kEntry + "Tarvelo Vostrel=DisplayVersion=1",
                                           "hkey_local_machine\\software\\microsoft\\windows\\currentversion\\"
                                           "uninstall\\TARVELO VOSTREL=displayversion=2"});
    // A root spelled otherwise names no root: that line is another key.
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "DisplayVersion"), "1");
    // Only the root must be written in capitals; the rest of the key, the title and the value name
    // match in any case, so this later line now counts and wins with "2".
    rows[1].Line = "HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\currentversion\\uninstall\\TARVELO "
                   "VOSTREL=displayversion=2";
    EXPECT_EQ(RegistrationFieldValue(rows, "Tarvelo Vostrel", "DisplayVersion"), "2");
    // Setting the value it has already leaves the spelling, and drops the other line.
    const std::string kept = rows[1].Line;
    // Setting the value the winning line already holds keeps that line's spelling and drops the
    // earlier duplicate, leaving a single row.
    SetRegistrationField(rows, "Tarvelo Vostrel", "DisplayVersion", "2");
    EXPECT_EQ(Lines(rows), std::vector<std::string>{kept});
}

TEST(RegistrationFields, TheFieldsFollowTheTitleThroughAnEmptyOne) {
    std::vector<TRegistryRow> rows = Rows({kEntry + "Tarvelo Vostrel=DisplayVersion=2.1",
                                           kEntry + "Tarvelo Vostrel=Publisher=Tarvelo", kEntry + "Inny=Publisher=X"});
    // Retitling to an empty title and then back out still carries the fields, because lines with
    // an empty title are found as that title's; the other title's line and the order stay as they
    // were.
    RetitleRegistrationFields(rows, "Tarvelo Vostrel", "");
    RetitleRegistrationFields(rows, "", "Vostrel Łódź");
    EXPECT_EQ(Lines(rows), (std::vector<std::string>{kEntry + "Vostrel Łódź=DisplayVersion=2.1",
                                                     kEntry + "Vostrel Łódź=Publisher=Tarvelo",
                                                     kEntry + "Inny=Publisher=X"}));
    // After the move, the field is read under the new non-ASCII title.
    EXPECT_EQ(RegistrationFieldValue(rows, "Vostrel Łódź", "Publisher"), "Tarvelo");
}

}  // namespace
}  // namespace devudo
