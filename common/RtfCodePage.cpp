#include "common/RtfCodePage.h"

#include <cstddef>
#include <string_view>

namespace devudo {

namespace {

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The control word at position (just after its backslash) is word, whole.
bool ControlWordIs(const std::string& text, size_t position, std::string_view word) {
    return text.compare(position, word.size(), word) == 0 &&
           (position + word.size() >= text.size() || !IsLetter(text[position + word.size()]));
}

// The position of the control word's backslash, or npos. Escaped symbols of
// the text ("\\ansicpg" is a backslash and letters) are no control words.
size_t FindControlWord(const std::string& rtf, std::string_view word) {
    for (size_t i = 0; i + 1 < rtf.size(); ++i) {
        if (rtf[i] != '\\') continue;
        if (ControlWordIs(rtf, i + 1, word)) return i;
        if (!IsLetter(rtf[i + 1])) ++i;
    }
    return std::string::npos;
}

// Gives the font read last, when it named no character set, the Eastern
// European one; the length inserted.
size_t GiveFontItsSet(std::string& rtf, size_t& pending) {
    if (pending == std::string::npos) return 0;
    static const char kEasternEurope[] = "\\fcharset238";
    rtf.insert(pending, kEasternEurope);
    pending = std::string::npos;
    return sizeof(kEasternEurope) - 1;
}

// The rich edit reads a font's text in the code page of the font's character
// set; a font with none, or with the ANSI one ("\fcharset0"), is read in the
// machine's page or in Windows-1252 whatever the document declares. In the
// font table such fonts become Eastern European ("\fcharset238"); other sets
// (symbol, Cyrillic...) stay.
void GiveFontsEasternEuropeanSets(std::string& rtf) {
    size_t i = FindControlWord(rtf, "fonttbl");
    size_t pending = std::string::npos;  // just after the "\fN" of a font without a set yet
    for (int depth = 1; i < rtf.size() && depth > 0;) {
        const char ch = rtf[i];
        if (ch == '\\') {
            size_t end = i + 1;
            while (end < rtf.size() && IsLetter(rtf[end])) ++end;
            if (end == i + 1) {
                i += 2;  // an escaped symbol
                continue;
            }
            const size_t wordEnd = end;
            while (end < rtf.size() && (IsDigit(rtf[end]) || rtf[end] == '-')) ++end;
            if (wordEnd == i + 2 && rtf[i + 1] == 'f' && end > wordEnd) {
                // A font begins: the one before it is complete.
                i = end + GiveFontItsSet(rtf, pending);
                pending = i;
                continue;
            }
            if (rtf.compare(i + 1, wordEnd - i - 1, "fcharset") == 0) {
                pending = std::string::npos;
                if (end == wordEnd + 1 && rtf[wordEnd] == '0') {
                    rtf.replace(wordEnd, 1, "238");
                    end += 2;
                }
            }
            i = end;
            continue;
        }
        if (ch == '{') ++depth;
        if (ch == '}') --depth;
        if (ch == ';' || depth == 0) i += GiveFontItsSet(rtf, pending);
        ++i;
    }
    GiveFontItsSet(rtf, pending);
}

}  // namespace

std::string WithRtfCodePage1250(const std::string& rtf) {
    if (rtf.compare(0, 5, "{\\rtf") != 0 || FindControlWord(rtf, "ansicpg") != std::string::npos) return rtf;
    size_t at = 5;
    while (at < rtf.size() && IsDigit(rtf[at])) ++at;
    // "\ansi" right after (a space may end "\rtf1") stays before the code page.
    size_t next = at < rtf.size() && rtf[at] == ' ' ? at + 1 : at;
    if (rtf.compare(next, 5, "\\ansi") == 0 && ControlWordIs(rtf, next + 1, "ansi")) at = next + 5;
    std::string declared = rtf;
    declared.insert(at, "\\ansicpg1250");
    GiveFontsEasternEuropeanSets(declared);
    return declared;
}

}  // namespace devudo
