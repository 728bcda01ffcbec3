/*
 * Converts text between the program's Windows-1250 bytes and UTF-16, both ways. Widen gives one
 * wide character per byte and Narrow maps back. A character without a Windows-1250 form makes
 * Narrow throw EUnrepresentableText and TryNarrow return false with an empty output.
 * NarrowForDisplay shows such a character as '?'.
 */
#include "shell/WideText.h"

#include <gtest/gtest.h>

#include "common/Errors.h"

namespace devudo {
namespace {

TEST(WideText, EveryWindows1250ByteComesBackUnchanged) {
    std::string all;
    // Bytes 1 to 255 are used, leaving out 0, and the sizes must match: one wide character per
    // byte.
    for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const devudo::WideString wide = Widen(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(Narrow(wide), all);
}

TEST(WideText, PolishLettersAreTheirUnicodeCharacters) {
    // The sources are compiled to Windows-1250: one byte a letter here.
    const std::string letters = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ „”";
    // The expected characters are written as escapes, so they do not depend on how the source is
    // encoded.
    const devudo::WideString expected = L"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C "
                                  L"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B \u201E\u201D";
    EXPECT_EQ(Widen(letters), expected);
    EXPECT_EQ(Narrow(expected), letters);
}

TEST(WideText, CharactersWithoutAWindows1250FormAreRefused) {
    struct Case {
        const wchar_t* text;
        const char* shown;
    };
    const Case cases[] = {
        {L"C:\\\u041F\u0440\u0438\u043C\u0435\u0440", "C:\\??????"},  // Cyrillic
        {L"caf\u00E8", "caf?"},                                        // è: best fit would make it e
    };
    // Outside the basic plane: a surrogate pair, refused as a whole.
    std::string out;
    // The character above the basic plane is a surrogate pair and must be refused.
    EXPECT_FALSE(TryNarrow(L"\U0001F600.txt", out));
    EXPECT_THROW(Narrow(L"\U0001F600.txt"), EUnrepresentableText);
    for (const Case& c : cases) {
        // "left over" shows that a refusal clears the output rather than keeping it.
        std::string out = "left over";
        EXPECT_FALSE(TryNarrow(c.text, out)) << c.shown;
        EXPECT_TRUE(out.empty()) << c.shown;
        EXPECT_EQ(NarrowForDisplay(c.text), c.shown);
        try {
            Narrow(c.text);
            ADD_FAILURE() << "no exception for " << c.shown;
        } catch (const EUnrepresentableText& error) {
            EXPECT_EQ(error.Text(), c.shown);
            EXPECT_NE(std::string(error.what()).find(c.shown), std::string::npos);
        }
    }
}

TEST(WideText, EmptyTextsStayEmpty) {
    // Empty input gives empty output in every direction, and TryNarrow counts that as success.
    EXPECT_EQ(Widen(""), L"");
    EXPECT_EQ(Narrow(L""), "");
    std::string out = "x";
    EXPECT_TRUE(TryNarrow(L"", out));
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace devudo
