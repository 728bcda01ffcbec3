#pragma once
// The rollback journal of one installation run on disk: a hidden folder of
// the program's own in the installation folder, holding the journal file and
// the originals the run moved aside (on the same volume, so each is a rename).
// The journal file is held open for the whole run, shared only for reading: a second
// run into the same folder cannot open it, and waits or stops. Every entry is
// one write, made before the change it names, so that a killed run leaves a
// journal the next run can undo.
#include <windows.h>

#include <string>
#include <vector>

#include "app/core/installer/RollbackJournal.h"
#include "container/PackageNames.h"
#include "shell/WinHandles.h"

namespace devudo {

class TRunJournal {
public:
    // Opens the journal of the installation folder (with its backslash),
    // making its folder. Waits a short while for another run that holds it;
    // throws EInOutError when that run goes on. What a killed run left in the
    // journal is read, for LeftOver().
    explicit TRunJournal(const std::string& installationFolder);
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;

    const std::string& Folder() const { return folder_; }
    // The entries of a run that ended without undoing or finishing them.
    const std::vector<TJournalEntry>& LeftOver() const { return leftOver_; }
    // Empties the journal once the left-over entries are dealt with.
    void Restart();

    // Writes the entry to the file before the change it names is made.
    void Add(const TJournalEntry& entry);
    const std::vector<TJournalEntry>& Entries() const { return entries_; }

    // Moves an existing file aside into the journal folder, journalled first,
    // so that a rollback can put it back; a missing one is journalled as a
    // new file. False when the file stays where it is (a folder stands
    // there, or the system refuses the move): the write then goes over it.
    // backup, when given, gets where the original went ("" when none did).
    bool SetAside(const std::string& path, std::string* backup = nullptr);
    // A path in the journal folder for a file the run prepares there.
    std::string ScratchPath(const std::string& name) const { return folder_ + name; }

    // Closes the journal and removes its folder with all it holds: the run
    // has ended, by success or by a rollback. Entries() stays as it was.
    void Discard();

private:
    std::string NextBackupPath();

    std::string folder_;
    UniqueHandle file_;
    std::vector<TJournalEntry> leftOver_;
    std::vector<TJournalEntry> entries_;
    unsigned backups_ = 0;
};

}  // namespace devudo
