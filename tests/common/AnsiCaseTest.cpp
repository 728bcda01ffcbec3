#include "common/AnsiCase.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

// Every small letter of Windows-1250 with its capital (the sources are compiled to CP1250).
const std::string kSmall = "abcdefghijklmnopqrstuvwxyzšśťžźłąľżŕáâăäĺćçčéęëěíîďđńňóôőöřůúűüýţ";
const std::string kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZŠŚŤŽŹŁĄĽŻŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢ";

TEST(AnsiCase, LettersMapBothWays) {
    ASSERT_EQ(kSmall.size(), kCapital.size());
    ASSERT_EQ(kSmall.size(), 26u + 9u + 30u);  // ASCII, the scattered pairs, 0xE0-0xFE less 0xF7
    EXPECT_EQ(AnsiUpperCase(kSmall), kCapital);
    EXPECT_EQ(AnsiLowerCase(kCapital), kSmall);
    EXPECT_EQ(AnsiUpperCase(kCapital), kCapital);
    EXPECT_EQ(AnsiLowerCase(kSmall), kSmall);
    EXPECT_EQ(AnsiUpperChar(0xB3), 0xA3);  // ł
    EXPECT_EQ(AnsiLowerChar(0xA5), 0xB9);  // Ą
}

TEST(AnsiCase, EveryOtherByteIsUnchanged) {
    const std::string letters = kSmall + kCapital;
    int unchanged = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (letters.find(c) != std::string::npos) continue;
        SCOPED_TRACE(b);
        EXPECT_EQ(AnsiUpperChar(static_cast<unsigned char>(b)), b);
        EXPECT_EQ(AnsiLowerChar(static_cast<unsigned char>(b)), b);
        ++unchanged;
    }
    EXPECT_EQ(unchanged, 256 - 2 * 65);
    // Named ones that look like letters: ß, µ, ˙ (0xFF), ÷, ×.
    for (unsigned char b : {0xDF, 0xB5, 0xFF, 0xF7, 0xD7}) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(AnsiUpperChar(b), b);
        EXPECT_EQ(AnsiLowerChar(b), b);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.same);
        EXPECT_EQ(AnsiSameText(c.b, c.a), c.same);
    }
}

TEST(AnsiCase, AsciiUpperCaseLeavesAccentedLetters) {
    EXPECT_EQ(AsciiUpperCase("copy żółć .lc"), "COPY żółć .LC");
    EXPECT_EQ(AsciiUpperCase("Az{`@[ "), "AZ{`@[ ");
}

}  // namespace
}  // namespace devudo
