/*
 * Free helpers over single-byte text, with no shared state: fields, counting, replacing, trimming,
 * Windows-style path pieces and lines. The path helpers all rest on the two finders below, so only
 * a backslash or a colon separates folders, and a forward slash is an ordinary character. Each
 * function returns a new string and leaves its input untouched.
 */
#include "common/TextUtils.h"

namespace devudo {

namespace {

// The cast keeps bytes 0x80 and up above 32, so Trim never strips the upper half of the code page.
bool IsBlankOrControl(char ch) { return static_cast<unsigned char>(ch) <= 32; }

// Position of the last backslash or colon, or npos: where the file-name part starts.
size_t LastPathDelimiter(const std::string& path) { return path.find_last_of("\\:"); }

// Position of the extension's dot inside the file-name part, or npos.
size_t ExtensionDot(const std::string& path) {
    // Searching for the dot and the delimiters together finds whichever comes last, and only a dot
    // found there lies in the file-name part. For "C:\a.b\c" the last hit is the backslash, so
    // there is no extension.
    size_t pos = path.find_last_of(".\\:");
    if (pos == std::string::npos || path[pos] != '.') return std::string::npos;
    return pos;
}

}  // namespace

std::string GetToken(int index, const std::string& text, char separator) {
    if (text.empty() || index < 1) return std::string();
    size_t start = 0;
    // Each pass skips one field. GetToken(3, "a;;b", ';') moves start to 2, then 3, and returns
    // "b", while index 2 returns the empty field between the separators.
    for (int field = 1; field < index; ++field) {
        size_t sep = text.find(separator, start);
        if (sep == std::string::npos) return std::string();
        start = sep + 1;
    }
    size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CountChar(char ch, const std::string& text) {
    int count = 0;
    for (char c : text)
        if (c == ch) ++count;
    return count;
}

std::string ReplaceAll(const std::string& text, const std::string& oldText, const std::string& newText) {
    if (oldText == newText || text.empty() || oldText.empty()) return text;
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    // Searching resumes after the matched old text in the source, so "aaa" with "aa" replaced by
    // "b" gives "ba".
    for (size_t found; (found = text.find(oldText, start)) != std::string::npos; start = found + oldText.size()) {
        result.append(text, start, found - start);
        result += newText;
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
    if (text.empty() || chars.empty()) return text;
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (chars.find(c) == std::string::npos) result += c;
    return result;
}

std::string TrimRightChars(const std::string& text, const std::string& chars) {
    // With chars "ab", "xba" loses 'a' and then 'b' and becomes "x", but "xab" only loses its 'b'
    // and stays "xa".
    std::string result = text;
    // One character of chars after the other: an earlier one is not tried again.
    for (char c : chars)
        while (!result.empty() && result.back() == c) result.pop_back();
    return result;
}

std::string Trim(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsBlankOrControl(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string ChangeFileExt(const std::string& path, const std::string& newExtension) {
    size_t dot = ExtensionDot(path);
    // With npos, substr keeps the whole path, which is how a name without a dot gets the extension
    // appended.
    return path.substr(0, dot) + newExtension;
}

std::string ExtractFileName(const std::string& path) {
    size_t pos = LastPathDelimiter(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExtractFilePath(const std::string& path) {
    size_t pos = LastPathDelimiter(path);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string ExtractFileExt(const std::string& path) {
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string IncludeTrailingBackslash(const std::string& path) {
    if (path.empty() || path.back() == '\\') return path;
    return path + '\\';
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    // A zero byte ends the text.
    const size_t end = text.find('\0');
    const size_t size = end == std::string::npos ? text.size() : end;
    size_t pos = 0;
    // For "a\r\n\r\nb" the loop yields "a", "" and "b". Once pos reaches size, no further line is
    // pushed, which is why a final break adds none.
    while (pos < size) {
        size_t brk = pos;
        while (brk < size && text[brk] != '\r' && text[brk] != '\n') ++brk;
        lines.push_back(text.substr(pos, brk - pos));
        // CR LF is one break; a lone CR or a lone LF is one as well.
        if (brk < size) brk += (text[brk] == '\r' && brk + 1 < size && text[brk + 1] == '\n') ? 2 : 1;
        pos = brk;
    }
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::string text;
    // Lines free of CR, LF and zero bytes come back unchanged through SplitLines, since each line,
    // the last included, gets exactly one break.
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool IsFullWindowsPath(const std::string& path) {
    // OR-ing with 0x20 folds an ASCII capital to lower case, so "C:\" passes like "c:\".
    const char drive = path.empty() ? '\0' : static_cast<char>(path[0] | 0x20);
    if (path.size() >= 3 && drive >= 'a' && drive <= 'z' && path[1] == ':' && path[2] == '\\') return true;
    // A third backslash is refused, so "\\\" is not a network path, and neither is "\\" alone.
    return path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
}

}  // namespace devudo
