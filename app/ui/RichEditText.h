#pragma once
#include <windows.h>

#include <string>

namespace devudo {

// Lines split at CR, LF or CR LF and joined again with CR LF after every line.
std::string NormaliseLineBreaks(const std::string& text);
// Loads the text into a rich-edit control, as rich text when it parses as RTF
// and as plain text otherwise. Other controls are left unchanged.
void StringToRichEdit(const std::string& text, HWND control);
// The control's text as plain text (what the user reads); a character
// with no Windows-1250 form comes back as '?'.
std::string RichEditPlainText(HWND control);

}  // namespace devudo
