#pragma once
// What a run without a window comes to: the outcomes of its steps, counted as
// the run reports them, and how it ended. The console front ends count through
// it, and it alone turns a run into the exit code.
#include "app/core/run/StepOutcome.h"

namespace devudo {

enum class TRunEnd {
    Completed,  // went to its end, whatever its steps' outcomes
    Failed,     // stopped by a failure or refused before its first step
    Cancelled,  // stopped at a check point on request
};

class TRunOutcome {
public:
    // A step's outcome as the run reported it; failures and steps left to
    // the next start of the system count.
    void Count(TStepOutcome step);
    void End(TRunEnd end) { end_ = end; }

    int FailedSteps() const { return failedSteps_; }
    int ScheduledSteps() const { return scheduledSteps_; }
    // A run that never said how it ended stopped on the way.
    TRunEnd HowEnded() const { return end_; }
    // kExitFailed for a run that stopped, kExitCancelled for one the user
    // cancelled; for a completed one kExitPartial when a step failed, else
    // kExitRestartNeeded when a step waits for the next start of the system,
    // else kExitOk. A failure comes first: a deployment takes 3010 for
    // success, which a failed step is not (its log still names the steps left
    // to the restart).
    int ExitCode() const;

private:
    int failedSteps_ = 0;
    int scheduledSteps_ = 0;
    TRunEnd end_ = TRunEnd::Failed;
};

}  // namespace devudo
