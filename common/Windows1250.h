#pragma once
// Windows-1250 and UTF-8, for the side that builds natively: a Linux file
// system names files in UTF-8 while every text inside the program is
// Windows-1250 (Windows itself converts in shell/WideText.cpp).
#include <string>
#include <string_view>

namespace devudo {

// Windows-1250 to UTF-8. Every byte has a character (the five unassigned
// bytes map to the control range, as on Windows), so this cannot fail.
std::string Utf8FromWindows1250(std::string_view text);

// UTF-8 to Windows-1250; false (out empty) when a character has no
// Windows-1250 form or the bytes are no UTF-8.
bool TryWindows1250FromUtf8(std::string_view text, std::string& out);

// The same, throwing EUnrepresentableText naming the text with each foreign
// character (or broken sequence) shown as '?'.
std::string Windows1250FromUtf8(std::string_view text);

}  // namespace devudo
