/*
 * Turns journal entries into tab-separated text lines and back. JournalLine writes the step's
 * letter, the escaped Path and Other, Type in decimal and the escaped Data, and ends the line with
 * CR LF. ParseJournal splits the text at each CR LF and hands each line to ParseLine, which checks
 * the field count, the letter and the type before unescaping. Escaped writes every byte below
 * 0x20, and the escape sign itself, as %XX, so no field can hold a tab or a line break, and
 * splitting on them gives back exactly the fields written.
 */
#include "app/core/installer/RollbackJournal.h"

namespace devudo {

namespace {

const char kSeparator = '\t';
const char kEscape = '%';
const char* const kLineEnd = "\r\n";
constexpr size_t kFieldCount = 5;  // the step's letter, then the entry's four fields

// Line breaks, tabs and every other control byte (a registry value's data)
// are written as %XX, so that a field never splits a line or another field.
std::string Escaped(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Escaping '%' as well keeps reading unambiguous: the literal text "%0A" is written as
        // "%250A", which reads back as "%0A" and not as a line break.
        if (byte < 0x20 || c == kEscape) {
            out += kEscape;
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescaped(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kEscape) {
            out += text[i];
            continue;
        }
        // A '%' needs two characters after it; a field ending in "%4" makes the whole line
        // unreadable rather than half decoded.
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool IsKnownStep(char letter) {
    for (char known : {'F', 'W', 'B', 'K', 'V', 'R', 'C', 'S'})
        if (letter == known) return true;
    return false;
}

bool ParseLine(const std::string& line, TJournalEntry& entry) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        const size_t tab = line.find(kSeparator, from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    // Exactly five fields are needed; a tab inside a field cannot occur after escaping, so any
    // other count means a damaged line.
    if (fields.size() != kFieldCount || fields[0].size() != 1 || !IsKnownStep(fields[0][0])) return false;
    const std::string& type = fields[3];
    // Ten decimal digits at most cannot overflow uint64_t (9999999999 is far below 2^64); the
    // range check below then keeps only values up to 4294967295.
    if (type.empty() || type.size() > 10) return false;
    uint64_t typeValue = 0;
    for (char digit : type) {
        if (digit < '0' || digit > '9') return false;
        typeValue = typeValue * 10 + static_cast<uint64_t>(digit - '0');
    }
    if (typeValue > 0xFFFFFFFFull) return false;
    entry.Step = static_cast<TJournalStep>(fields[0][0]);
    entry.Type = static_cast<uint32_t>(typeValue);
    // An entry with an empty Path names nothing to undo, so it is passed over like any unreadable
    // line.
    return Unescaped(fields[1], entry.Path) && Unescaped(fields[2], entry.Other) && Unescaped(fields[4], entry.Data) &&
           !entry.Path.empty();
}

}  // namespace

TJournalEntry::TJournalEntry(TJournalStep step, const std::string& path) : Step(step), Path(path) {}

TJournalEntry::TJournalEntry(TJournalStep step, const std::string& path, const std::string& other, uint32_t type,
                             const std::string& data)
    : Step(step), Path(path), Other(other), Type(type), Data(data) {}

std::string JournalLine(const TJournalEntry& entry) {
    std::string line(1, static_cast<char>(entry.Step));
    for (const std::string* field : {&entry.Path, &entry.Other}) line += kSeparator + Escaped(*field);
    line += kSeparator + std::to_string(entry.Type);
    line += kSeparator + Escaped(entry.Data);
    return line + kLineEnd;
}

std::vector<TJournalEntry> ParseJournal(const std::string& text) {
    std::vector<TJournalEntry> entries;
    size_t from = 0;
    while (true) {
        const size_t end = text.find(kLineEnd, from);
        // The rest without its line break was cut short as it was written.
        if (end == std::string::npos) break;
        TJournalEntry entry;
        if (ParseLine(text.substr(from, end - from), entry)) entries.push_back(entry);
        // Steps over both bytes of CR LF; neither byte can stand inside a line, since Escaped
        // wrote them as %0D and %0A.
        from = end + 2;
    }
    return entries;
}

}  // namespace devudo
