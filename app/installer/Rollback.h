#pragma once
// Undoing what an installation run did, as its journal names it: a visible
// phase of the run, a log line per step with its outcome, the bar running back.
#include <cstdint>
#include <string>

#include "app/core/installer/RollbackJournal.h"
#include "app/installer/InstallationRun.h"

namespace devudo {

// The log's line before the steps of a rollback, and its closing line.
extern const char* const kRollbackHeading;
extern const char* const kLeftOverRollbackHeading;  // a killed run's, undone by the next one
extern const char* const kNothingInstalledText;

class TRollback {
public:
    // steps: how many Undo calls follow; the bar falls from barFrom of
    // barTotal to nothing as they are made (from 0: the bar is left alone).
    TRollback(IInstallationUi& ui, size_t steps, int64_t barFrom, int64_t barTotal)
        : ui_(ui), steps_(steps), barFrom_(barFrom), barTotal_(barTotal) {}

    // Undoes one entry and logs it; a step that fails is logged so and the
    // rollback goes on. An install command is named: its effects stay.
    void Undo(const TJournalEntry& entry);

private:
    bool UndoStep(const TJournalEntry& entry);
    void Advance();

    IInstallationUi& ui_;
    size_t steps_;
    size_t done_ = 0;
    int64_t barFrom_;
    int64_t barTotal_;
};

}  // namespace devudo
