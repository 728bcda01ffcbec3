/*
 * Works out the elevation step and rewrites the command line around the marker. RelaunchParameters
 * puts the marker in front of the given arguments. In the relaunched process,
 * CarriesRelaunchMarker spots the marker and WithoutRelaunchMarker takes it out again.
 */
#include "app/core/ElevationRelaunch.h"

#include <cstring>

#include "app/core/ProgramArguments.h"
#include "common/TextUtils.h"

namespace devudo {

TElevationStep ElevationStep(bool carriesPackage, bool elevated, bool relaunched) {
    return carriesPackage && !elevated && !relaunched ? TElevationStep::Relaunch : TElevationStep::GoOn;
}

bool CarriesRelaunchMarker(const std::string& commandLine) {
    const std::string tail = ArgumentsTail(commandLine);
    const size_t length = std::strlen(kElevatedRelaunchMarker);
    // The marker must stand as a whole argument: it must be followed by the end of the line or a
    // blank, so "/DEVUDO-RELAUNCHEDX" does not count.
    return tail.compare(0, length, kElevatedRelaunchMarker) == 0 && (tail.size() == length || IsSpaceOrTab(tail[length]));
}

std::string WithoutRelaunchMarker(const std::string& commandLine) {
    if (!CarriesRelaunchMarker(commandLine)) return commandLine;
    const std::string tail = ArgumentsTail(commandLine);
    size_t rest = std::strlen(kElevatedRelaunchMarker);
    while (rest < tail.size() && IsSpaceOrTab(tail[rest])) ++rest;
    return commandLine.substr(0, commandLine.size() - tail.size()) + tail.substr(rest);
}

std::string RelaunchParameters(const std::string& commandLine) {
    const std::string tail = ArgumentsTail(commandLine);
    return tail.empty() ? kElevatedRelaunchMarker : kElevatedRelaunchMarker + (" " + tail);
}

}  // namespace devudo
