#pragma once
// The rollback journal: what an installation run is about to change, one line
// per change, written before the change is made. A run that fails or is
// cancelled undoes its lines, last first; a run that was killed leaves them
// for the next run into the same folder. A line cut short by the end of the
// process (the last one, without its line break) is dropped when read.
#include <cstdint>
#include <string>
#include <vector>

namespace devudo {

enum class TJournalStep : char {
    Folder = 'F',    // Path: a folder the run makes
    NewFile = 'W',   // Path: a file the run writes where none stood
    Replaced = 'B',  // Path: a file the run replaces; Other: where the original is moved aside
    Key = 'K',       // Path: a registry key the run makes ("HKEY_...\key")
    NewValue = 'V',  // Path: its key, Other: the value's name; no value of that name stood there
    OldValue = 'R',  // Path, Other as for NewValue; Type and Data: the value that stood there
    Command = 'C',   // Path: an install command about to run, whose effects stay
    Scratch = 'S',   // Path: the scratch folder the package's files were unpacked into
};

struct TJournalEntry {
    TJournalEntry() = default;
    TJournalEntry(TJournalStep step, const std::string& path);
    TJournalEntry(TJournalStep step, const std::string& path, const std::string& other, uint32_t type = 0,
                  const std::string& data = std::string());

    TJournalStep Step = TJournalStep::Folder;
    std::string Path;
    std::string Other;
    uint32_t Type = 0;
    std::string Data;  // raw bytes, as the registry holds them

    bool operator==(const TJournalEntry& other) const {
        return Step == other.Step && Path == other.Path && Other == other.Other && Type == other.Type &&
               Data == other.Data;
    }
};

// One entry as the journal stores it, with its CR LF.
std::string JournalLine(const TJournalEntry& entry);

// The entries of a journal's text, in their order. A line without its line
// break at the end, or one that cannot be read, is passed over.
std::vector<TJournalEntry> ParseJournal(const std::string& text);

}  // namespace devudo
