#pragma once
// Registry entry lines: [type letter] root "\" subkey "=" value name "=" value text.
// This is the reading of one line; writing it to the registry is done elsewhere.
#include <cstdint>
#include <string>
#include <vector>

namespace devudo {

enum class TRegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The five root names, exactly as a line must spell them.
const char* RegistryRootName(TRegistryRoot root);
// Matches a name against the five, letter case included; false for any other text.
bool RegistryRootFromName(const std::string& name, TRegistryRoot& root);

enum class TRegistryValueType { String, Dword };

struct TRegistryEntry {
    TRegistryRoot Root = TRegistryRoot::CurrentUser;  // the root in force after this line
    bool NamesRoot = false;     // the line named one of the five roots
    std::string RecordedKey;    // Root's name, "\\" and SubKey, for the uninstall record
    std::string SubKey;         // opened under Root; empty means the root itself
    std::string ValueName;      // empty for the key's default value
    TRegistryValueType Type = TRegistryValueType::String;
    std::string StringData;     // the value text, for String
    uint32_t DwordData = 0;     // for Dword
    // Shapes without a defined meaning, left for the caller to skip or write:
    bool EmptyRootText = false;  // the line begins with "\"
    bool EmptyKeyPart = false;   // the line begins with "="
    bool Undefined() const { return EmptyRootText || EmptyKeyPart; }
};

// Reads one line of the list; rootInForce is the root left by the lines before
// (HKEY_CURRENT_USER for the first).
TRegistryEntry ParseRegistryLine(const std::string& line, TRegistryRoot rootInForce);

// The data of an "I" line: optional leading blanks and sign, then decimal digits or
// hexadecimal ones after $, x, X, 0x or 0X. Anything else, trailing characters or a
// number out of the 32-bit range gives 0. Hexadecimal takes up to FFFFFFFF as the bit pattern.
uint32_t RegistryIntegerValue(const std::string& text);
// The data of a "B" line: 1 only for exactly "1".
uint32_t RegistryBooleanValue(const std::string& text);

// The list's lines: cut at CR, LF and CR LF, not trimmed, empty lines left out.
std::vector<std::string> SplitRegistryList(const std::string& text);

}  // namespace devudo
