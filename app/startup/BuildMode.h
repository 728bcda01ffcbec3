#pragma once
// "devudo.exe /build <set> [/out <installer.exe>]": the designer builds an
// installer from a definition set without a window.
#include <string>
#include <vector>

namespace devudo {

// When the arguments ask for a build, carries it out, sets exitCode and
// returns true.
bool RunBuildIfAsked(const std::string& exePath, const std::vector<std::string>& arguments, int& exitCode);

}  // namespace devudo
