#include "app/core/run/RunOutcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace devudo {
namespace {

using Steps = std::vector<TStepOutcome>;
constexpr TStepOutcome kOk = TStepOutcome::Ok;
constexpr TStepOutcome kFailed = TStepOutcome::Failed;
constexpr TStepOutcome kScheduled = TStepOutcome::Scheduled;

// The codes as the README promises them to scripts: 0 done, every step OK;
// 3 done, but a command or record line failed; 3010 done, but a held file
// changes at the next start of the system; 1 stopped by a failure; 1602
// cancelled by the user.
TEST(RunOutcome, ExitCodeFollowsFromTheStepsAndTheEnd) {
    struct Case {
        const char* what;
        Steps steps;
        TRunEnd end;
        int exitCode;
    } cases[] = {
        {"nothing to do", {}, TRunEnd::Completed, 0},
        {"only what is no failure",
         {kOk, TStepOutcome::Missing, TStepOutcome::Skipped, TStepOutcome::Kept},
         TRunEnd::Completed,
         0},
        {"one failed step among others", {kOk, kFailed, kOk}, TRunEnd::Completed, 3},
        {"every step failed", {kFailed, kFailed}, TRunEnd::Completed, 3},
        {"a file left to the restart", {kOk, kScheduled, kOk}, TRunEnd::Completed, 3010},
        {"a failure outweighs the restart", {kScheduled, kFailed, kScheduled}, TRunEnd::Completed, 3},
        {"stopped after a file left to the restart", {kScheduled}, TRunEnd::Failed, 1},
        {"cancelled after a file left to the restart", {kScheduled}, TRunEnd::Cancelled, 1602},
        {"stopped by a failure before any step", {}, TRunEnd::Failed, 1},
        {"stopped after good steps", {kOk, kOk}, TRunEnd::Failed, 1},
        {"stopped after a failed step", {kFailed}, TRunEnd::Failed, 1},
        {"cancelled", {kOk}, TRunEnd::Cancelled, 1602},
        {"cancelled after a failed step", {kFailed}, TRunEnd::Cancelled, 1602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRunOutcome outcome;
        for (TStepOutcome step : c.steps) outcome.Count(step);
        outcome.End(c.end);
        EXPECT_EQ(outcome.ExitCode(), c.exitCode);
    }
}

TEST(RunOutcome, FailuresAndStepsLeftToTheRestartAreCountedApart) {
    TRunOutcome outcome;
    for (TStepOutcome step : {kFailed, kOk, TStepOutcome::Missing, kScheduled, kFailed, TStepOutcome::Kept, kFailed})
        outcome.Count(step);
    EXPECT_EQ(outcome.FailedSteps(), 3);
    EXPECT_EQ(outcome.ScheduledSteps(), 1);
}

// A front end that never learns how its run ended (an error thrown past the
// run) must not report success.
TEST(RunOutcome, ARunThatNeverSaidHowItEndedStopped) {
    TRunOutcome outcome;
    outcome.Count(kOk);
    EXPECT_EQ(outcome.HowEnded(), TRunEnd::Failed);
    EXPECT_EQ(outcome.ExitCode(), 1);
}

}  // namespace
}  // namespace devudo
