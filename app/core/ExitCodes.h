#pragma once
// The program's exit codes, the same for every front end: the installer's and
// the uninstaller's silent runs, the designer's /build, the window, and the
// Linux tools devudo-build and devudo-inspect. A run's outcomes become one of
// them in app/core/run/RunOutcome.h.
namespace devudo {

constexpr int kExitOk = 0;         // done, every step OK
constexpr int kExitFailed = 1;     // stopped by a failure (its text on the error stream), a damaged package among them
constexpr int kExitBadUsage = 2;   // the arguments could not be understood
constexpr int kExitNoPackage = 2;  // /S on a program that carries no package (no window opens)
constexpr int kExitPartial = 3;    // done, but a command or record line failed
constexpr int kExitRestartNeeded = 3010;  // done, but held files change only at the next start of the system
constexpr int kExitCancelled = 1602;  // the user cancelled; nothing was done

}  // namespace devudo
