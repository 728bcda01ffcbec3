/*
 * Checks the Windows-1250 conversions three ways. Each byte from 1 to 255 is compared with the
 * platform's own converter. Sample text and all 255 bytes are converted both ways. Text with no
 * Windows-1250 form, or bytes that are not valid UTF-8, must be refused. SystemUtf8Of gives the
 * reference through MultiByteToWideChar and WideCharToMultiByte on Windows and through iconv
 * elsewhere, and AllBytes gives the round-trip input.
 */
#include "common/Windows1250.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace devudo {
namespace {

// The system's own converter, the reference for every byte: "" when it has
// no character for the byte.
std::string SystemUtf8Of(unsigned char byte) {
    const char in[1] = {static_cast<char>(byte)};
#ifdef _WIN32
    wchar_t wide[2];
    // MB_ERR_INVALID_CHARS makes the call return 0 for a byte the code page gives no character,
    // and that becomes the "" result below.
    const int wideLength = MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, in, 1, wide, 2);
    if (wideLength <= 0) return "";
    char out[8];
    // Eight bytes hold the UTF-8 of both wide characters the buffer allows, at most three bytes
    // each.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out, sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<size_t>(length));
#else
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    // When iconv cannot open the conversion, the reference is "no iconv", which no UTF-8 of one
    // byte equals, so every assigned byte then fails the test instead of passing unchecked.
    if (converter == reinterpret_cast<iconv_t>(-1)) return "no iconv";
    char out[8];
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    // iconv moves outPtr forward and lowers outLeft as it writes, so sizeof out - outLeft below is
    // the number of bytes written.
    const size_t rc = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // (size_t)-1 means iconv refused the byte, reported as "" just as on Windows.
    if (rc == static_cast<size_t>(-1)) return "";
    return std::string(out, sizeof out - outLeft);
#endif
}

std::string AllBytes() {
    std::string bytes;
    // Starts at 1, so byte 0 is not included: 255 bytes, each once, in ascending order.
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Windows1250, EveryByteGivesTheCharacterTheSystemsConverterGives) {
    // Unassigned in the code page: kept as the control character of that
    // number, as Windows does, so that no byte is lost on the way back.
    const std::string unassigned = "\x81\x83\x88\x90\x98";
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string ours = Utf8FromWindows1250(std::string(1, static_cast<char>(byte)));
        const std::string system = SystemUtf8Of(byte);
        SCOPED_TRACE("byte " + std::to_string(b));
        if (unassigned.find(static_cast<char>(byte)) != std::string::npos) {
            // The two-byte UTF-8 of code point b is 0xC2 then b for b from 0x80 to 0xBF; for
            // example byte 0x81 must come out as C2 81.
            EXPECT_EQ(ours, std::string("\xC2") + static_cast<char>(byte));
        } else {
            EXPECT_EQ(ours, system);
        }
    }
}

TEST(Windows1250, PolishLettersBothWaysAndEveryByteComesBack) {
    // The source is compiled to Windows-1250: the letters below are one byte
    // each; their UTF-8 forms are spelled out.
    struct Case {
        const char* name;
        std::string windows1250;
        std::string utf8;
    } cases[] = {
        {"lower case", "ąćęłńóśźż", "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC"},
        {"upper case", "ĄĆĘŁŃÓŚŹŻ", "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"},
        {"a file name", "żółw.txt", "\xC5\xBC\xC3\xB3\xC5\x82w.txt"},
        {"three-byte characters", "€„”–", "\xE2\x82\xAC\xE2\x80\x9E\xE2\x80\x9D\xE2\x80\x93"},
        {"ascii", "C:\\Program Files\\a b", "C:\\Program Files\\a b"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8FromWindows1250(c.windows1250), c.utf8);
        EXPECT_EQ(Windows1250FromUtf8(c.utf8), c.windows1250);
        std::string out = "stale";
        EXPECT_TRUE(TryWindows1250FromUtf8(c.utf8, out));
        EXPECT_EQ(out, c.windows1250);
    }
    const std::string all = AllBytes();
    // Converting all 255 bytes to UTF-8 and back must restore them exactly, the unassigned ones
    // included.
    EXPECT_EQ(Windows1250FromUtf8(Utf8FromWindows1250(all)), all);
}

TEST(Windows1250, ACharacterWithoutAFormOrBytesThatAreNoUtf8AreRefusedShownAsQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"Cyrillic", "\xD0\xB6\xD1\x83k.txt", "??k.txt"},
        {"a letter of another Latin code page", "\xC5\x93uvre", "?uvre"},  // œ
        {"beyond the basic plane", "a\xF0\x9F\x90\xA2", "a?"},
        {"a lone continuation byte", "a\x80" "b", "a?b"},
        {"a sequence cut short", "ab\xC5", "ab?"},
        {"an overlong slash", "\xC0\xAF", "?"},
        {"a surrogate", "\xED\xA0\x80", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        // A refusal leaves out empty rather than holding the stale text or a partial result.
        EXPECT_FALSE(TryWindows1250FromUtf8(c.utf8, out));
        EXPECT_EQ(out, "");
        try {
            Windows1250FromUtf8(c.utf8);
            ADD_FAILURE() << "accepted";
        } catch (const EUnrepresentableText& refused) {
            EXPECT_EQ(refused.Text(), c.shown);
            EXPECT_NE(std::string(refused.what()).find(c.shown), std::string::npos) << refused.what();
        }
    }
}

}  // namespace
}  // namespace devudo
