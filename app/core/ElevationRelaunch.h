#pragma once
// Installing and removing write below HKEY_LOCAL_MACHINE and into the
// programs' folders, so an installer or uninstaller that was started without
// administrator rights starts itself again with them ("runas"). This is the
// portable half: the decision and the command line handed on.
#include <string>

namespace devudo {

// Put first on the relaunched program's command line. A process that carries
// it does not ask again, elevated or not: a refusal cannot loop.
constexpr const char* kElevatedRelaunchMarker = "/DEVUDO-RELAUNCHED";

enum class TElevationStep {
    GoOn,      // run here as the process is
    Relaunch,  // start again elevated and hand on its exit code
};

// Only the installer and uninstaller roles (the program carries a package)
// are elevated; the designer runs as whoever started it.
TElevationStep ElevationStep(bool carriesPackage, bool elevated, bool relaunched);

// Whether the command line's first argument after the program's name is the marker.
bool CarriesRelaunchMarker(const std::string& commandLine);

// The command line as it was before the relaunch: the marker and the blanks
// after it taken out, everything else as it stands.
std::string WithoutRelaunchMarker(const std::string& commandLine);

// The parameters for the relaunch: the marker, then the arguments exactly as
// they were given. They are not split and quoted again, since /D= takes the
// rest of the line as it stands (blanks and quotes included).
std::string RelaunchParameters(const std::string& commandLine);

}  // namespace devudo
