#include "common/RtfCodePage.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

TEST(RtfCodePage, Windows1250WhereTheRtfNamesNoCodePage) {
    struct Case {
        const char* rtf;
        const char* expected;
    };
    const Case cases[] = {
        // Inserted after "\rtf1" and its "\ansi", the word's delimiter kept.
        {"{\\rtf1\\ansi\\deff0 Zażółć}", "{\\rtf1\\ansi\\ansicpg1250\\deff0 Zażółć}"},
        {"{\\rtf1\\ansi Zażółć}", "{\\rtf1\\ansi\\ansicpg1250 Zażółć}"},
        {"{\\rtf1 \\ansi x}", "{\\rtf1 \\ansi\\ansicpg1250 x}"},
        {"{\\rtf1 x}", "{\\rtf1\\ansicpg1250 x}"},
        {"{\\rtf1\\deff0 x}", "{\\rtf1\\ansicpg1250\\deff0 x}"},
        {"{\\rtf x}", "{\\rtf\\ansicpg1250 x}"},
        // "\ansix" is another word, not "\ansi".
        {"{\\rtf1\\ansix y}", "{\\rtf1\\ansicpg1250\\ansix y}"},
        // A backslash of the text itself declares nothing.
        {"{\\rtf1\\ansi \\\\ansicpg1252}", "{\\rtf1\\ansi\\ansicpg1250 \\\\ansicpg1252}"},
        {"{\\rtf1\\ansi \\'b9\\\\ansicpg}", "{\\rtf1\\ansi\\ansicpg1250 \\'b9\\\\ansicpg}"},
        // Its fonts of no set or the ANSI one are Eastern European; other
        // sets, other words and the text stay.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fcharset0\\fprq2 Tahoma;}"
         "{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset204 Arial;}{\\f4\\froman Times;}}\\f0 \\\\fcharset0\\f4 x}",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\fcharset238\\fprq2 "
         "Tahoma;}{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset204 Arial;}{\\f4\\fcharset238\\froman Times;}}"
         "\\f0 \\\\fcharset0\\f4 x}"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset0}}}", "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\fcharset238}}}"},
        // Fonts without their own groups; a set named after a nested group.
        {"{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fcharset2 Symbol;}\\f0 x}",
         "{\\rtf1\\ansicpg1250{\\fonttbl\\f0\\fcharset238\\fswiss Arial;\\f1\\fcharset2 Symbol;}\\f0 x}"},
        {"{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603}\\fcharset2 Wingdings;}}}",
         "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\froman{\\*\\panose 02020603}\\fcharset2 Wingdings;}}}"},
        {"{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603}Times;}}}",
         "{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\fcharset238\\froman{\\*\\panose 02020603}Times;}}}"},
        // Already declared: unchanged, whichever page it names, fonts and all.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0 x}", "{\\rtf1\\ansi\\ansicpg1252\\deff0 x}"},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}} x}",
         "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}} x}"},
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 A;}}\\ansicpg1251 x}",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 A;}}\\ansicpg1251 x}"},
        // Not RTF: unchanged.
        {"Licencja: \\rtf1", "Licencja: \\rtf1"},
        {"", ""},
        {"{\\rt", "{\\rt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(WithRtfCodePage1250(c.rtf), c.expected);
    }
}

}  // namespace
}  // namespace devudo
