#pragma once
// The title a program starts with, before a package or the designer sets its own.
#include <string>

namespace devudo {

// The executable's file name up to its first dot, every character after the
// first in lower case ("INST VOSTREL.EXE" -> "Inst vostrel", "deinst.exe" -> "deinst").
std::string DefaultProgramTitle(const std::string& exePath);

}  // namespace devudo
