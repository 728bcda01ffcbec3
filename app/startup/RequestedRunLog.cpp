/*
 * Writes the first and last lines of the run log that the command line asks for, each stamped with
 * the local time. OpenRequestedRunLog opens the process log before its first line. CloseRunLog
 * only writes to that log.
 */
#include "app/startup/RequestedRunLog.h"

#include <windows.h>

#include "app/core/run/RunLog.h"
#include "app/startup/StartUpState.h"
#include "common/Errors.h"

namespace devudo {

namespace {

// Pads values below ten with one zero: 7 gives "07", while 12 stays "12".
std::string TwoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Local time as "2026-12-17 18:30:05".
std::string NowText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return std::to_string(now.wYear) + "-" + TwoDigits(now.wMonth) + "-" + TwoDigits(now.wDay) + " " +
           TwoDigits(now.wHour) + ":" + TwoDigits(now.wMinute) + ":" + TwoDigits(now.wSecond);
}

}  // namespace

std::string OpenRequestedRunLog(const TStartUpState& state) {
    // No /LOG switch, an empty path, or no package means no log and no error text.
    if (!state.Switches.HasLog || state.Switches.LogPath.empty() || !state.Package.CarriesPackage()) return {};
    try {
        ProcessRunLog().Open(state.Switches.LogPath);
    } catch (const EInOutError& error) {
        return std::string("Nie mogę utworzyć pliku dziennika: ") + error.what();
    }
    ProcessRunLog().Line("Początek " + NowText() + ": " + state.ExePath + " " + state.Tail);
    return {};
}

void CloseRunLog(int exitCode) {
    ProcessRunLog().Line("Kod wyjścia " + std::to_string(exitCode) + ", koniec " + NowText());
}

}  // namespace devudo
