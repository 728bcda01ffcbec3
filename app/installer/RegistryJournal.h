#pragma once
// The registry's side of the rollback journal: what stood in the registry
// before the run writes there, and putting it back.
#include <windows.h>

#include <string>

#include "app/core/installer/RollbackJournal.h"
#include "app/installer/RunJournal.h"

namespace devudo {

// The key's path as the journal names it: the root's name, "\" and the key.
std::string JournalKeyPath(HKEY root, const std::string& subKey);

// Journals a value about to be written: the type and data of the value that
// stands there, or that there is none.
void JournalValueWrite(TRunJournal& journal, HKEY root, const std::string& subKey, const std::string& name);

// Undo of the registry's entries (Key, NewValue, OldValue); true when the
// registry is as it was (also when there was nothing left to undo).
bool UndoRegistryEntry(const TJournalEntry& entry);

}  // namespace devudo
