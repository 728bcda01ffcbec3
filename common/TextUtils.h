#pragma once
// Text utilities on byte strings (one byte = one character of the ANSI code page).
#include <string>
#include <vector>

namespace devudo {

// The Index-th field (1-based) of Text cut at Separator; empty fields count,
// an Index out of range gives the empty text.
std::string GetToken(int index, const std::string& text, char separator);
int CountChar(char ch, const std::string& text);
// Exact, case-sensitive; inserted text is never scanned again.
std::string ReplaceAll(const std::string& text, const std::string& oldText, const std::string& newText);
std::string RemoveChars(const std::string& text, const std::string& chars);
// Strips trailing characters, one character of chars after the other.
std::string TrimRightChars(const std::string& text, const std::string& chars);

// A blank between the words of a command line: a space or a tab.
inline bool IsSpaceOrTab(char ch) { return ch == ' ' || ch == '	'; }

// Trims leading and trailing blanks and control characters (codes 32 and below).
std::string Trim(const std::string& text);

// Replaces the extension of a path: the last "." of its file-name part (the part
// after the last backslash or colon) and what follows it; a name without a dot
// gets the extension appended. newExtension includes its dot (".lnk").
std::string ChangeFileExt(const std::string& path, const std::string& newExtension);
// The file-name part: the text after the last backslash or colon.
std::string ExtractFileName(const std::string& path);
// The folder part up to and including the last backslash or colon ("" when none).
std::string ExtractFilePath(const std::string& path);
// The extension of the file-name part, with its dot ("" when none).
std::string ExtractFileExt(const std::string& path);
// Appends a backslash unless the text is empty or already ends in one.
std::string IncludeTrailingBackslash(const std::string& path);
// A full Windows path: a drive letter, a colon and a backslash ("C:\..."), or
// a network path ("\\server\share\..."). Anything else depends on the
// current folder or drive.
bool IsFullWindowsPath(const std::string& path);

// Splits at CR LF, lone CR and lone LF; a zero byte ends the text; a final line
// break adds no empty line; an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);
// Joins with CR LF after every line, the last included.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace devudo
