#pragma once
// The outcome of one step of a long run, reported as data beside the log line
// that shows it, so that whoever counts failures never reads the log's words.
namespace devudo {

enum class TStepOutcome {
    Ok,
    Missing,  // the item was not there: nothing to do, not a failure
    Failed,
    Skipped,  // never acted on, as what it names cannot be told safely: not a failure
    Kept,     // left in place, as it holds something else (a folder or key not empty): not a failure
    Scheduled,  // a held file replaced or removed at the next start of the system: done then, not a failure
};

}  // namespace devudo
