#pragma once
// Plain text onto the clipboard.
#include <string>

namespace devudo {

// Replaces the clipboard's contents with the text (Windows-1250) as
// CF_UNICODETEXT; Windows offers it as CF_TEXT too. Throws an Exception
// "Cannot open clipboard" when another window holds the clipboard.
void PutTextOnClipboard(const std::string& text);

}  // namespace devudo
