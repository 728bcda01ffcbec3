#pragma once
// Letter case by the rules of the Windows-1250 code page, as the system's ANSI
// case conversion does it ("ł" and "Ł" match, "ß" has no capital).
#include <string>

namespace devudo {

std::string AnsiUpperCase(const std::string& text);
std::string AnsiLowerCase(const std::string& text);
// Equal when both are turned to capitals by the code page's rules.
bool AnsiSameText(const std::string& a, const std::string& b);
// Only the ASCII letters a to z are changed.
std::string AsciiUpperCase(const std::string& text);

}  // namespace devudo
