#include "common/AnsiCase.h"

#include <array>

namespace devudo {

namespace {

using CaseTable = std::array<unsigned char, 256>;

// Capital letters of Windows-1250 for each small letter outside a-z. Bytes not
// listed have no capital: 0xDF (ß), 0xB5 (µ), 0xFF (˙), 0xF7 (÷, not a letter).
struct CasePair {
    unsigned char lower;
    unsigned char upper;
};
constexpr CasePair kExtraPairs[] = {
    {0x9A, 0x8A},  // š Š
    {0x9C, 0x8C},  // ś Ś
    {0x9D, 0x8D},  // ť Ť
    {0x9E, 0x8E},  // ž Ž
    {0x9F, 0x8F},  // ź Ź
    {0xB3, 0xA3},  // ł Ł
    {0xB9, 0xA5},  // ą Ą
    {0xBA, 0xAA},  // ş Ş
    {0xBE, 0xBC},  // ľ Ľ
    {0xBF, 0xAF},  // ż Ż
};

struct CaseTables {
    CaseTable upper{};
    CaseTable lower{};

    CaseTables() {
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int small, int capital) {
            upper[small] = static_cast<unsigned char>(capital);
            lower[capital] = static_cast<unsigned char>(small);
        };
        for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 'a' + 'A');
        for (const CasePair& p : kExtraPairs) pair(p.lower, p.upper);
        // The accented block: 0xE0-0xFE map to 0xC0-0xDE, the division sign and
        // the multiplication sign (0xF7, 0xD7) excepted.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) pair(c, c - 0x20);
    }
};

const CaseTables& Tables() {
    static const CaseTables tables;
    return tables;
}

std::string MapBytes(const std::string& text, const CaseTable& table) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return result;
}

}  // namespace

std::string AnsiUpperCase(const std::string& text) { return MapBytes(text, Tables().upper); }

std::string AnsiLowerCase(const std::string& text) { return MapBytes(text, Tables().lower); }

bool AnsiSameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    const CaseTable& upper = Tables().upper;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper[static_cast<unsigned char>(a[i])] != upper[static_cast<unsigned char>(b[i])]) return false;
    return true;
}

std::string AsciiUpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace devudo
