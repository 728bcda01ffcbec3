/*
 * Undoes an installation run's journal entries one at a time, as a visible phase with a log line
 * for each. Undo logs the step's text, lets UndoStep pick the system call by the entry's step,
 * logs the result and then calls Advance, which counts the call and moves the progress bar back.
 * Entries of install commands are only named in the log, because their effects cannot be reversed.
 * A failed step is logged and counted like any other, so the rollback goes on with the next entry.
 */
#include "app/installer/Rollback.h"

#include <windows.h>

#include "app/core/run/StepResultText.h"
#include "app/installer/RegistryJournal.h"
#include "app/installer/UnpackFolder.h"
#include "shell/WideText.h"

namespace devudo {

const char* const kRollbackHeading = "Wycofywanie zmian instalacji:";
const char* const kLeftOverRollbackHeading = "Wycofywanie zmian przerwanej instalacji:";
const char* const kNothingInstalledText = "____________________________________nic nie zostało zainstalowane.";

namespace {

// A file or path that is no longer there counts as already undone.
bool IsGone(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

struct TStepName {
    TJournalStep step;
    const char* text;
};
// Gives the log verb for each step. Command has no entry because Undo logs commands with its own
// line.
const TStepName kStepNames[] = {
    {TJournalStep::Folder, "Usuwanie folderu "},
    {TJournalStep::NewFile, "Usuwanie pliku "},
    {TJournalStep::Replaced, "Przywracanie pliku "},
    {TJournalStep::Key, "Usuwanie klucza rejestru "},
    {TJournalStep::NewValue, "Usuwanie wartości rejestru "},
    {TJournalStep::OldValue, "Przywracanie wartości rejestru "},
    {TJournalStep::Scratch, "Usuwanie rozpakowanych plików "},
};

// The step's line: what is done, to what (a value named after its key).
std::string StepText(const TJournalEntry& entry) {
    std::string text;
    for (const TStepName& name : kStepNames)
        if (name.step == entry.Step) text = name.text;
    text += entry.Path;
    // A value's line names its key, a backslash and the value name, so a value "Ver" under the
    // path "HKLM\Software\X" reads as "…HKLM\Software\X\Ver".
    if (entry.Step == TJournalStep::NewValue || entry.Step == TJournalStep::OldValue) text += "\\" + entry.Other;
    return text;
}

}  // namespace

bool TRollback::UndoStep(const TJournalEntry& entry) {
    const WideString path = Widen(entry.Path);
    switch (entry.Step) {
        case TJournalStep::Folder: {
            // A file standing there kept the folder from being made.
            if (RemoveDirectoryW(path.c_str())) return true;
            const DWORD code = GetLastError();
            // Only a folder that is gone or a name that is not a folder counts as success; any
            // other error, such as a folder with files left in it, fails the step.
            return IsGone(code) || code == ERROR_DIRECTORY;
        }
        case TJournalStep::NewFile:
            return DeleteFileW(path.c_str()) || IsGone(GetLastError());
        case TJournalStep::Replaced: {
            // No backup: the original was never moved, or is back already.
            const WideString backup = Widen(entry.Other);
            if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
            // The backup replaces whatever the run wrote at the original path.
            return MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        }
        case TJournalStep::Key:
        case TJournalStep::NewValue:
        case TJournalStep::OldValue:
            return UndoRegistryEntry(entry);
        case TJournalStep::Scratch:
            // The step succeeds when the removal reports the folder gone, or when nothing is found
            // at the path any more.
            return RemoveEndedRunsUnpackFolder(entry.Path) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
        case TJournalStep::Command:
            break;
    }
    // Command and any step not listed count as done. Undo never sends commands here.
    return true;
}

void TRollback::Undo(const TJournalEntry& entry) {
    if (entry.Step == TJournalStep::Command) {
        ui_.LogStep("Skutków komendy " + entry.Path + " nie da się cofnąć", true);
    } else {
        ui_.LogStep(StepText(entry) + " .... ", true);
        const bool undone = UndoStep(entry);
        ui_.LogStep(StepResultText(undone), false);
        ui_.StepFinished(undone ? TStepOutcome::Ok : TStepOutcome::Failed);
    }
    // Advance also runs for command entries, so the bar reaches zero only after all steps_ Undo
    // calls.
    Advance();
}

void TRollback::Advance() {
    ++done_;
    // A barFrom of zero or below leaves the bar alone. A step count of zero is checked so the
    // division below is never by zero.
    if (barFrom_ <= 0 || steps_ == 0) return;
    // Clamped, so extra Undo calls beyond steps_ leave zero, not an unsigned wrap.
    const size_t left = done_ < steps_ ? steps_ - done_ : 0;
    // Multiplied before dividing, in 64 bits. With barFrom 600 and 4 steps, one call done leaves
    // 3, giving 600*3/4 = 450; after the fourth call the bar is at 0.
    ui_.Progress(barFrom_ * static_cast<int64_t>(left) / static_cast<int64_t>(steps_), barTotal_);
    ui_.ProcessMessages();
}

}  // namespace devudo
