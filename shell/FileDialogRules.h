#pragma once
// The text rules of the file dialogs, apart from the dialogs themselves.
// A filter text is "description|patterns|description|patterns...", several
// patterns of one entry separated by ";".
#include <string>

namespace devudo {

// The filter's first pattern without its "*" characters and surrounding
// blanks, when that begins with "." (letter case kept: "...|*.FS" gives
// ".FS"); otherwise, and for an empty filter, "".
std::string FilterDefaultExtension(const std::string& filter);

// The filter in the common dialogs' form: every "|" a zero byte, the whole
// ended by two zero bytes (inside the string, besides its own terminator).
// An empty filter gives an empty text (no filter).
std::string FilterToDialogForm(const std::string& filter);

// True when the name's file-name part has no extension or ends in a bare ".".
bool LacksExtension(const std::string& name);

// The name with the filter's default extension when the filter is not empty,
// has a default extension and the name lacks one; otherwise the name as it is.
// An empty name stays empty (nothing proposed is not turned into ".EXT").
std::string ApplyDefaultExtension(const std::string& filter, const std::string& name);

}  // namespace devudo
