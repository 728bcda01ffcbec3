/*
 * Checks that JournalLine and ParseJournal round-trip: each entry written as a line reads back
 * unchanged, and each entry takes exactly one CRLF-ended line. It also checks that damaged, torn
 * or unreadable lines are skipped while the lines around them still parse. Every case is built
 * from the same kEntries, joined in order by Joined.
 */
#include "app/core/installer/RollbackJournal.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

using Step = TJournalStep;

// The journal text is only its lines in order, with nothing before or between them, so
// concatenation is enough to build a whole journal.
std::string Joined(const std::vector<TJournalEntry>& entries) {
    std::string text;
    for (const TJournalEntry& entry : entries) text += JournalLine(entry);
    return text;
}

// Each entry uses a different step kind, so one round trip covers them all, including a non-ASCII
// path and a command text that contains the field separator.
const std::vector<TJournalEntry> kEntries = {
    {Step::Folder, "C:\\Program Files\\Tarvelo\\", "", 0, ""},
    {Step::Replaced, "C:\\Program Files\\Tarvelo\\a.txt", "C:\\Program Files\\Tarvelo\\~r\\1.bak", 0, ""},
    {Step::Key, "HKEY_CURRENT_USER\\Software\\Tarvelo", "", 0, ""},
    {Step::NewValue, "HKEY_CURRENT_USER\\Software\\Tarvelo", "", 0, ""},
    // Binary data with every byte that could cut a line or a field, and the escape itself.
    {Step::OldValue, "HKEY_LOCAL_MACHINE\\Software\\Tab\tKey", "100%\r\nname|x", 3,
     std::string("\0\t\r\n%25\xff|", 9)},
    {Step::Command, "CREATE | C:\\Żółw.txt", "", 0, ""},
    {Step::Scratch, "C:\\~devudo-12.tmp\\", "", 0, ""},
    {Step::NewFile, "C:\\Program Files\\Tarvelo\\deinst.exe", "", 0, ""},
};

TEST(RollbackJournal, EveryEntryReadsBackAsWrittenOneLineEach) {
    const std::string text = Joined(kEntries);
    EXPECT_EQ(ParseJournal(text), kEntries);
    size_t lines = 0;
    // Counts CRLF pairs, resuming two bytes past each match. The OldValue bytes contain a raw CR
    // LF, so the count equals the entry count only if JournalLine escapes them.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, kEntries.size());
}

// A killed run may leave its last line half-written; damaged lines are
// passed over, and the lines around them still count.
TEST(RollbackJournal, TornAndDamagedLinesArePassedOver) {
    const std::string whole = Joined(kEntries);
    const std::string last = JournalLine(kEntries.back());
    // beforeLast holds every line but the last. Appending the first 10 bytes of the last line
    // imitates a write cut off inside a field.
    const std::string beforeLast = whole.substr(0, whole.size() - last.size());
    std::vector<TJournalEntry> allButLast(kEntries.begin(), kEntries.end() - 1);
    struct Case {
        const char* name;
        std::string text;
        std::vector<TJournalEntry> expected;
    };
    // Each damaged-line case puts its bad line in front of a good line for kEntries[0]. This shows
    // the parser skips only the bad line and picks up again at the next line break.
    const Case cases[] = {
        {"empty", "", {}},
        {"last line without its break", whole.substr(0, whole.size() - 2), allButLast},
        {"last line cut in a field", beforeLast + last.substr(0, 10), allButLast},
        {"last line only a CR", whole.substr(0, whole.size() - 1), allButLast},
        {"unknown step", "X\tC:\\a\t\t0\t\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
        {"too few fields", "F\tC:\\a\t\t0\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
        {"type not a number", "F\tC:\\a\t\tx\t\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
        {"escape cut short", "F\tC:\\a%4\t\t0\t\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
        {"no path", "F\t\t\t0\t\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
        {"zero bytes from a lost write", std::string(7, '\0') + "\r\n" + JournalLine(kEntries[0]), {kEntries[0]}},
    };
    // SCOPED_TRACE adds the case name to any failure, since all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseJournal(c.text), c.expected);
    }
}

}  // namespace
}  // namespace devudo
