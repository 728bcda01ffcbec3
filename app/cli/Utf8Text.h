#pragma once
// The program's texts are Windows-1250; a Linux terminal wants UTF-8.
#include <string>

#include "common/Windows1250.h"

namespace devudo::cli {

inline std::string ToUtf8(const std::string& text) { return Utf8FromWindows1250(text); }

}  // namespace devudo::cli
