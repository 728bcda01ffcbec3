#pragma once
// Plain ANSI text onto the clipboard.
#include <string>

namespace devudo {

// Replaces the clipboard's contents with text as CF_TEXT. Throws an Exception
// "Cannot open clipboard" when another window holds the clipboard.
void PutTextOnClipboard(const std::string& text);

}  // namespace devudo
