#include "common/RtfCodePage.h"

#include <cstddef>

namespace devudo {

namespace {

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The control word at position (just after its backslash) is word, whole.
bool ControlWordIs(const std::string& text, size_t position, const std::string& word) {
    return text.compare(position, word.size(), word) == 0 &&
           (position + word.size() >= text.size() || !IsLetter(text[position + word.size()]));
}

// The position of the control word's backslash, or npos. Escaped symbols of
// the text ("\\ansicpg" is a backslash and letters) are no control words.
size_t FindControlWord(const std::string& rtf, const std::string& word) {
    for (size_t i = 0; i + 1 < rtf.size(); ++i) {
        if (rtf[i] != '\\') continue;
        if (ControlWordIs(rtf, i + 1, word)) return i;
        if (!IsLetter(rtf[i + 1])) ++i;
    }
    return std::string::npos;
}

// The rich edit reads a font's text in the code page of the font's character
// set; a font with none, or with the ANSI one ("\fcharset0"), is read in the
// machine's page or in Windows-1252 whatever the document declares. In the
// font table such fonts become Eastern European ("\fcharset238"); other sets
// (symbol, Cyrillic...) stay.
std::string WithEasternEuropeanFonts(const std::string& rtf) {
    static const std::string kEasternEurope = "\\fcharset238";
    const size_t table = FindControlWord(rtf, "fonttbl");
    if (table == std::string::npos) return rtf;
    std::string out = rtf.substr(0, table);
    size_t pending = std::string::npos;  // where the font being read gets its set
    auto settle = [&] {
        if (pending != std::string::npos) out.insert(pending, kEasternEurope);
        pending = std::string::npos;
    };
    int depth = 1;  // inside the table's group
    size_t i = table;
    while (i < rtf.size() && depth > 0) {
        const char ch = rtf[i];
        if (ch == '\\' && i + 1 < rtf.size() && IsLetter(rtf[i + 1])) {
            size_t wordEnd = i + 1;
            while (wordEnd < rtf.size() && IsLetter(rtf[wordEnd])) ++wordEnd;
            size_t end = wordEnd < rtf.size() && rtf[wordEnd] == '-' ? wordEnd + 1 : wordEnd;
            while (end < rtf.size() && IsDigit(rtf[end])) ++end;
            const std::string word = rtf.substr(i + 1, wordEnd - i - 1);
            const std::string parameter = rtf.substr(wordEnd, end - wordEnd);
            if (word == "f" && !parameter.empty()) {
                settle();
                out.append(rtf, i, end - i);
                pending = out.size();
            } else if (word == "fcharset") {
                pending = std::string::npos;
                out += parameter == "0" ? kEasternEurope : rtf.substr(i, end - i);
            } else {
                out.append(rtf, i, end - i);
            }
            i = end;
            continue;
        }
        if (ch == '\\') {
            out.append(rtf, i, 2);  // an escaped symbol
            i += 2;
            continue;
        }
        if (ch == '{') ++depth;
        if (ch == '}') --depth;
        if (ch == ';' || depth == 0) settle();
        out += ch;
        ++i;
    }
    settle();
    if (i < rtf.size()) out.append(rtf, i, std::string::npos);
    return out;
}

}  // namespace

std::string WithRtfCodePage1250(const std::string& rtf) {
    static const std::string kHeader = "{\\rtf";
    if (rtf.compare(0, kHeader.size(), kHeader) != 0 || FindControlWord(rtf, "ansicpg") != std::string::npos)
        return rtf;
    size_t at = kHeader.size();
    while (at < rtf.size() && IsDigit(rtf[at])) ++at;
    // "\ansi" right after (a space may end "\rtf1") stays before the code page.
    size_t next = at < rtf.size() && rtf[at] == ' ' ? at + 1 : at;
    if (rtf.compare(next, 5, "\\ansi") == 0 && ControlWordIs(rtf, next + 1, "ansi")) at = next + 5;
    return WithEasternEuropeanFonts(rtf.substr(0, at) + "\\ansicpg1250" + rtf.substr(at));
}

}  // namespace devudo
