#pragma once
// Texts of the program's string table (shell/ResourceIds.h).
#include <string>

namespace devudo {

// The string with this id from the program's own module; empty when absent.
std::string LoadResourceString(unsigned id);

}  // namespace devudo
