#pragma once
// The word that closes a step's log line in both runs, and the run's last line.
namespace devudo {

constexpr const char* kStepSucceededText = "OK";
constexpr const char* kStepFailedText = "niepowodzenie";

// The last line of either run's log once the run has ended.
constexpr const char* kRunClosingLine = "____________________________________to wszystko.";

constexpr const char* StepResultText(bool succeeded) { return succeeded ? kStepSucceededText : kStepFailedText; }

}  // namespace devudo
