#pragma once
// The one text boundary. Inside, every text is Windows-1250 bytes (what the
// packages, sets and records hold); Windows takes and gives UTF-16. Every call
// into Windows that carries text converts here, so the machine's own code
// page never touches a text.
#include <string>
#include <string_view>

namespace devudo {

// UTF-16 texts as Windows takes them. A type of the program's own rather than
// std::wstring: the C++ library ships std::wstring ready compiled, and naming
// it pulls in all of that code (some 35 KB) for every installer; this one
// compiles only the members the program uses.
struct WideCharTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideCharTraits>;
using WideStringView = std::basic_string_view<wchar_t, WideCharTraits>;

// Windows-1250 to UTF-16. Every byte has a character (the five unassigned
// bytes map to the control range), so this cannot fail.
WideString Widen(std::string_view text);

// UTF-16 to Windows-1250. Throws EUnrepresentableText naming the text (its
// foreign characters shown as '?') when a character has no Windows-1250 form:
// such a text is never stored or used with question marks in it.
std::string Narrow(WideStringView text);

// The same, false instead of the exception; text is left empty then.
bool TryNarrow(WideStringView text, std::string& out);

// For texts that are only shown (the system's error reasons): a character
// with no Windows-1250 form becomes '?'.
std::string NarrowForDisplay(WideStringView text);

}  // namespace devudo
