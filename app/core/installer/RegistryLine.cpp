#include "app/core/installer/RegistryLine.h"

#include "common/TextUtils.h"

namespace devudo {

namespace {

struct RootName {
    TRegistryRoot root;
    const char* name;
};
constexpr RootName kRootNames[] = {
    {TRegistryRoot::ClassesRoot, "HKEY_CLASSES_ROOT"},
    {TRegistryRoot::CurrentUser, "HKEY_CURRENT_USER"},
    {TRegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE"},
    {TRegistryRoot::Users, "HKEY_USERS"},
    {TRegistryRoot::CurrentConfig, "HKEY_CURRENT_CONFIG"},
};

// A line without a type letter begins with the "H" of its root name; any other
// first character is a type letter and is not part of the key.
std::string WithoutTypeLetter(const std::string& text) {
    if (text.empty() || text[0] == 'H') return text;
    return text.substr(1);
}

int DigitValue(char c, int base) {
    int v;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return -1;
    return v < base ? v : -1;
}

}  // namespace

const char* RegistryRootName(TRegistryRoot root) {
    for (const RootName& r : kRootNames)
        if (r.root == root) return r.name;
    return "";
}

bool RegistryRootFromName(const std::string& name, TRegistryRoot& root) {
    for (const RootName& r : kRootNames)
        if (name == r.name) {
            root = r.root;
            return true;
        }
    return false;
}

TRegistryEntry ParseRegistryLine(const std::string& line, TRegistryRoot rootInForce) {
    TRegistryEntry entry;
    entry.Root = rootInForce;

    // Root: the text before the first backslash, the whole line when there is none.
    const std::string rootText = GetToken(1, line, '\\');
    entry.EmptyRootText = rootText.empty();
    entry.NamesRoot = RegistryRootFromName(WithoutTypeLetter(rootText), entry.Root);

    const std::string keyPart = GetToken(1, line, '=');
    entry.EmptyKeyPart = keyPart.empty();
    // The subkey is taken from the key part as written, type letter and all, when
    // it has no backslash: such a line names no root and writes into that subkey.
    const size_t slash = keyPart.find('\\');
    entry.SubKey = slash == std::string::npos ? keyPart : keyPart.substr(slash + 1);
    // The record names the key that was written, root and all: the root in
    // force is never left for the uninstaller to work out, since the entries
    // around this one there need not be the lines around it here.
    entry.RecordedKey = std::string(RegistryRootName(entry.Root)) + "\\" + entry.SubKey;

    entry.ValueName = GetToken(2, line, '=');
    const std::string valueText = GetToken(3, line, '=');
    const char typeLetter = line.empty() ? '\0' : line[0];
    if (typeLetter == 'B') {
        entry.Type = TRegistryValueType::Dword;
        entry.DwordData = RegistryBooleanValue(valueText);
    } else if (typeLetter == 'I') {
        entry.Type = TRegistryValueType::Dword;
        entry.DwordData = RegistryIntegerValue(valueText);
    } else {
        entry.StringData = valueText;
    }
    return entry;
}

uint32_t RegistryIntegerValue(const std::string& text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return 0;
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < n; ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0) return 0;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (value > limit) return 0;
    }
    const uint32_t bits = static_cast<uint32_t>(value);
    return negative ? 0u - bits : bits;
}

uint32_t RegistryBooleanValue(const std::string& text) { return text == "1" ? 1u : 0u; }

std::vector<std::string> SplitRegistryList(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(text))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace devudo
