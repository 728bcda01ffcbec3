#pragma once
// Licences are written on Polish machines: an RTF that names no code page
// means Windows-1250, whatever the code page of the machine showing it.
#include <string>

namespace devudo {

// The RTF with "\ansicpg1250" declared in its header (after "\rtf1" and its
// "\ansi") when it declares no code page. Its fonts of no character set or of
// the ANSI one ("\fcharset0"), whose text the rich edit reads in another page
// whatever the declared one, then become Eastern European ("\fcharset238").
// Any other text, and an RTF that declares a code page, comes back unchanged.
std::string WithRtfCodePage1250(const std::string& rtf);

}  // namespace devudo
