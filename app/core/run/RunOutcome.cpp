#include "app/core/run/RunOutcome.h"

#include "app/core/ExitCodes.h"

namespace devudo {

void TRunOutcome::Count(TStepOutcome step) {
    if (step == TStepOutcome::Failed) ++failedSteps_;
    if (step == TStepOutcome::Scheduled) ++scheduledSteps_;
}

int TRunOutcome::ExitCode() const {
    // A cancelled run did not do what was asked either, but by the user's choice.
    if (end_ == TRunEnd::Cancelled) return kExitCancelled;
    if (end_ != TRunEnd::Completed) return kExitFailed;
    if (failedSteps_ > 0) return kExitPartial;
    return scheduledSteps_ > 0 ? kExitRestartNeeded : kExitOk;
}

}  // namespace devudo
