/*
 * Checks the program's Windows-1250 case conversions: upper and lower casing of single bytes and
 * whole strings, case-blind comparison, and upper casing of ASCII letters alone. Two parallel
 * strings pair each small letter with its capital, and two helpers send single bytes through the
 * string functions. One test builds a reference table from the operating system's own conversion
 * and compares all 256 bytes against it. On Windows that table comes from user32, and elsewhere
 * from iconv with the C library's wide-character case mapping. The test is skipped when neither is
 * available.
 */
#include "common/AnsiCase.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <clocale>
#include <cwctype>
#endif

namespace devudo {
namespace {

// Every small letter of Windows-1250 with its capital (the sources are compiled to CP1250).
const std::string kSmall = "abcdefghijklmnopqrstuvwxyzšśťžźłąľżşŕáâăäĺćçčéęëěíîďđńňóôőöřůúűüýţ";
// Position i here is the capital of position i in kSmall. The tests rely on both strings having
// the same length and order, since each whole-string conversion is compared with the other string.
const std::string kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZŠŚŤŽŹŁĄĽŻŞŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢ";

// One byte through the text conversions.
unsigned char UpperOf(int b) {
    // Wraps the byte in a one-character string, converts it and returns the first result byte as
    // unsigned. A byte such as 0xB3 therefore compares as 179 and not as a negative char.
    return static_cast<unsigned char>(AnsiUpperCase(std::string(1, static_cast<char>(b)))[0]);
}
unsigned char LowerOf(int b) {
    return static_cast<unsigned char>(AnsiLowerCase(std::string(1, static_cast<char>(b)))[0]);
}

TEST(AnsiCase, LettersMapBothWays) {
    ASSERT_EQ(kSmall.size(), kCapital.size());
    ASSERT_EQ(kSmall.size(), 26u + 10u + 30u);  // ASCII, the scattered pairs, 0xE0-0xFE less 0xF7
    EXPECT_EQ(AnsiUpperCase(kSmall), kCapital);
    EXPECT_EQ(AnsiLowerCase(kCapital), kSmall);
    // Converting text that is already in the target case must leave it unchanged, so each mapping
    // holds steady on its own output.
    EXPECT_EQ(AnsiUpperCase(kCapital), kCapital);
    EXPECT_EQ(AnsiLowerCase(kSmall), kSmall);
    EXPECT_EQ(UpperOf(0xB3), 0xA3);  // ł
    EXPECT_EQ(LowerOf(0xA5), 0xB9);  // Ą
}

TEST(AnsiCase, EveryOtherByteIsUnchanged) {
    const std::string letters = kSmall + kCapital;
    // Counts the bytes found in neither list. The final check proves the loop skipped exactly the
    // 132 listed bytes; a duplicate in either list would push the count above 124.
    int unchanged = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (letters.find(c) != std::string::npos) continue;
        SCOPED_TRACE(b);
        EXPECT_EQ(UpperOf(b), b);
        EXPECT_EQ(LowerOf(b), b);
        ++unchanged;
    }
    EXPECT_EQ(unchanged, 256 - 2 * 66);
    // Named ones that look like letters: ß, µ, ˙ (0xFF), ÷, ×.
    for (unsigned char b : {0xDF, 0xB5, 0xFF, 0xF7, 0xD7}) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(UpperOf(b), b);
        EXPECT_EQ(LowerOf(b), b);
    }
}

// The code page's case as the system converts it, byte by byte: the ANSI
// conversion of user32 where the code page is 1250, elsewhere the C library's
// Windows-1250 table and its Unicode case mapping.
struct SystemCase {
    // Stays false when the platform cannot supply the mapping, which makes the comparison test
    // skip instead of fail.
    bool available = false;
    // Indexed by source byte; each entry is the byte that source byte becomes. Entries stay zero
    // until filled.
    unsigned char upper[256] = {}, lower[256] = {};
};

SystemCase SystemCaseOf1250() {
    SystemCase result;
#ifdef _WIN32
    // CharUpperBuffA and CharLowerBuffA convert by the ANSI code page, so any code page other than
    // 1250 leaves the table unavailable.
    if (GetACP() != 1250) return result;
    for (int b = 0; b < 256; ++b) {
        char up = static_cast<char>(b), low = static_cast<char>(b);
        // Each byte is converted in place, one at a time, with separate copies for upper and lower
        // case.
        CharUpperBuffA(&up, 1);
        CharLowerBuffA(&low, 1);
        result.upper[b] = static_cast<unsigned char>(up);
        result.lower[b] = static_cast<unsigned char>(low);
    }
    result.available = true;
#else
    // towupper and towlower map by the current LC_CTYPE, so a UTF-8 locale is set before the table
    // is built.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) return result;
    // One descriptor turns a CP1250 byte into a wchar_t; the other turns a wchar_t back into
    // CP1250.
    iconv_t toWide = iconv_open("WCHAR_T", "CP1250"), fromWide = iconv_open("CP1250", "WCHAR_T");
    if (toWide == reinterpret_cast<iconv_t>(-1) || fromWide == reinterpret_cast<iconv_t>(-1)) return result;
    // Resets the descriptor's shift state, converts the whole input and returns the number of
    // output bytes written. It returns 0 when iconv reports an error, such as a character with no
    // mapping.
    auto convert = [](iconv_t cd, char* in, size_t inSize, char* out, size_t outSize) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t room = outSize;
        return iconv(cd, &in, &inSize, &out, &outSize) == static_cast<size_t>(-1) ? 0 : room - outSize;
    };
    for (int b = 0; b < 256; ++b) {
        // Every entry starts as the byte itself. A byte that does not convert, or whose case
        // partner has no single CP1250 byte, therefore counts as having no case.
        result.upper[b] = result.lower[b] = static_cast<unsigned char>(b);
        char byte = static_cast<char>(b);
        wchar_t wide = 0;
        // A byte that cannot be turned into exactly one wchar_t keeps its identity mapping.
        if (convert(toWide, &byte, 1, reinterpret_cast<char*>(&wide), sizeof wide) != sizeof wide) continue;
        for (auto [mapped, target] : {std::pair{static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide))), &result.upper[b]},
                                      std::pair{static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide))), &result.lower[b]}}) {
            char back[8];
            // Only a result of exactly one byte is taken. A case partner with no CP1250 byte fails
            // the conversion, and the entry stays the byte itself.
            if (convert(fromWide, reinterpret_cast<char*>(&mapped), sizeof mapped, back, sizeof back) == 1)
                *target = static_cast<unsigned char>(back[0]);
        }
    }
    iconv_close(toWide);
    iconv_close(fromWide);
    // Puts LC_CTYPE back to C so the locale change does not carry into later tests.
    std::setlocale(LC_CTYPE, "C");
    result.available = true;
#endif
    return result;
}

TEST(AnsiCase, EveryByteAsTheSystemConvertsIt) {
    const SystemCase system = SystemCaseOf1250();
    if (!system.available) GTEST_SKIP() << "no Windows-1250 conversion here";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(UpperOf(b), system.upper[b]);
        EXPECT_EQ(LowerOf(b), system.lower[b]);
    }
}

TEST(AnsiCase, SameText) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"Łódź", "ŁÓDŹ", true},
        {"[skrót na pulpicie]", "[SKRÓT NA PULPICIE]", true},
        {"hkey_current_user\\x", "HKEY_CURRENT_USER\\X", true},
        {"ß", "SS", false},
        {"a", "ab", false},
        {"", "", true},
        {"÷", "×", false},
        {"l", "ł", false},
    };
    // Each pair is checked in both orders, so the comparison must be symmetric. The ß/SS and l/ł
    // cases show that only one-to-one byte case pairs count as equal, and strings of different
    // lengths never match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.same);
        EXPECT_EQ(AnsiSameText(c.b, c.a), c.same);
    }
}

TEST(AnsiCase, AsciiUpperCaseLeavesAccentedLetters) {
    // Only a-z change. Accented letters and the characters just outside the ASCII letter ranges
    // ({, `, @, [) pass through untouched.
    EXPECT_EQ(AsciiUpperCase("copy żółć .lc"), "COPY żółć .LC");
    EXPECT_EQ(AsciiUpperCase("Az{`@[ "), "AZ{`@[ ");
}

}  // namespace
}  // namespace devudo
