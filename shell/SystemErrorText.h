#pragma once
// The system's own words for an error code, in the program's Windows-1250.
#include <cstdint>
#include <string>

namespace devudo {

// The system's message for the code without its line end; "" when the system
// has none. Only shown, never stored: a character Windows-1250 has no form
// for (a message in another language) shows as '?'.
std::string SystemErrorText(uint32_t code);

}  // namespace devudo
