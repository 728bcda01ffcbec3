/*
 * Converts between Windows-1250 bytes and UTF-8. Bytes below 0x80 pass through unchanged, and the
 * upper half goes through the one table: indexed in one direction, searched linearly in the other.
 * The UTF-8 side decodes one character at a time and turns each undecodable sequence, or each
 * character without a byte, into a single '?'. The public functions differ only in how they report
 * such loss.
 */
#include "common/Windows1250.h"

#include <cstdint>

#include "common/Errors.h"

namespace devudo {

namespace {

// The characters of bytes 0x80-0xFF; below that the code page is ASCII.
constexpr uint16_t kUpperHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The byte for a character, or -1 when the code page has none.
int ByteOf(uint32_t character) {
    // ASCII maps to itself, and anything else needs a linear search of the 128 table entries.
    if (character < 0x80) return static_cast<int>(character);
    for (int i = 0; i < 128; ++i)
        if (kUpperHalf[i] == character) return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t character) {
    // Table entries are 16-bit, so three bytes always suffice here. For 0x100, 0xC0|0x04 and
    // 0x80|0x00 give C4 80.
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// Reads one character at text[at], moving at past it; false for a broken,
// overlong or surrogate sequence (at then moves one byte).
bool NextCharacter(std::string_view text, size_t& at, uint32_t& character) {
    // Convert checks at < text.size() before each call, so this byte always exists.
    const auto lead = static_cast<unsigned char>(text[at++]);
    int more = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        character = lead;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1, character = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, character = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, character = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // On a missing or wrong continuation byte, at returns to just past the lead byte, so the next
    // call retries from the byte that follows it.
    const size_t start = at;
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            at = start;
            return false;
        }
        character = (character << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    // The check against least rejects overlong forms: C0 80 decodes to 0, which is below 0x80, and
    // fails with at already past both bytes.
    return character >= least && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

// Converts; a character without a byte becomes '?' and makes the result false.
bool Convert(std::string_view text, std::string& out) {
    out.clear();
    bool whole = true;
    for (size_t at = 0; at < text.size();) {
        uint32_t character = 0;
        // A decoding failure and a character without a byte are treated alike: both give -1 and a
        // single '?'.
        const int byte = NextCharacter(text, at, character) ? ByteOf(character) : -1;
        if (byte < 0) whole = false;
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return whole;
}

}  // namespace

std::string Utf8FromWindows1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte < 0x80 ? byte : kUpperHalf[byte - 0x80]);
    }
    return out;
}

bool TryWindows1250FromUtf8(std::string_view text, std::string& out) {
    if (Convert(text, out)) return true;
    // Convert has filled out with '?' in place of lost characters, and clearing it keeps that
    // partial text from the caller.
    out.clear();
    return false;
}

std::string Windows1250FromUtf8(std::string_view text) {
    std::string out;
    if (!Convert(text, out)) throw EUnrepresentableText(out);
    return out;
}

}  // namespace devudo
