#pragma once
// The word that closes a step's log line in both runs.
namespace devudo {

constexpr const char* kStepSucceededText = "OK";
constexpr const char* kStepFailedText = "niepowodzenie";

constexpr const char* StepResultText(bool succeeded) { return succeeded ? kStepSucceededText : kStepFailedText; }

}  // namespace devudo
