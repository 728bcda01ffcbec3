// Arbitrary bytes as a registry list (a definition set's .rg, the package's
// registry text): cut into lines and read line by line with the root in force
// carried on, as the installation run writes them; what it would record is
// read back as the uninstaller reads it. Nothing here may throw.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/core/installer/RegistryLine.h"
#include "app/core/uninstaller/RegistryOwnership.h"
#include "common/AnsiCase.h"
#include "common/TextUtils.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

bool NoEquals(const std::string& text) { return text.find('=') == std::string::npos; }

void CheckInteger(const std::string& text) {
    const uint32_t value = RegistryIntegerValue(text);
    // The number written back in either notation reads as the same bits.
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
    DEVUDO_FUZZ_CHECK(RegistryIntegerValue(hex) == value);
    DEVUDO_FUZZ_CHECK(RegistryIntegerValue(std::to_string(static_cast<int32_t>(value))) == value);
}

// The record entry of a value comes back as that value.
void CheckValueEntry(const TRegistryEntry& entry) {
    const std::string recorded = RegistryValueEntry(entry.Root, entry.SubKey, entry.ValueName);
    TRecordedRegistryEntry back;
    DEVUDO_FUZZ_CHECK(ReadRecordedRegistryEntry(recorded, back));
    DEVUDO_FUZZ_CHECK(back.IsValue && back.Root == entry.Root);
    DEVUDO_FUZZ_CHECK(back.KeyPath == NormalizedKeyPath(entry.SubKey) && back.ValueName == entry.ValueName);

    // A key path that still begins with a backslash once normalized names no
    // key Windows creates: no value is ever written, or recorded, under it.
    if (!back.KeyPath.empty() && back.KeyPath[0] == '\\') return;
    TRegistryOwnership ownership;
    ownership.AddCreatedValue(entry.Root, entry.SubKey, entry.ValueName);
    DEVUDO_FUZZ_CHECK(ownership.OwnsValue(back.Root, back.KeyPath, AnsiLowerCase(back.ValueName)));
}

// The levels a created key is recorded by: each a prefix of the next, the
// last the key itself; a key created so is owned, and so is all below it.
void CheckKeyLevels(const TRegistryEntry& entry) {
    const std::string normalized = NormalizedKeyPath(entry.SubKey);
    const std::vector<std::string> levels = KeyPathLevels(entry.SubKey);
    DEVUDO_FUZZ_CHECK(levels.empty() == normalized.empty());
    TRegistryOwnership ownership;
    for (size_t i = 0; i < levels.size(); ++i) {
        DEVUDO_FUZZ_CHECK(!levels[i].empty() && levels[i].back() != '\\');
        DEVUDO_FUZZ_CHECK(normalized.compare(0, levels[i].size(), levels[i]) == 0);
        if (i > 0) DEVUDO_FUZZ_CHECK(levels[i].size() > levels[i - 1].size());
        ownership.AddCreatedKey(entry.Root, levels[i]);
    }
    if (levels.empty()) return;
    DEVUDO_FUZZ_CHECK(levels.back() == normalized);
    if (normalized[0] == '\\') return;  // no such key is ever created (see above)
    DEVUDO_FUZZ_CHECK(ownership.OwnsKey(entry.Root, AnsiLowerCase(entry.SubKey)));
    DEVUDO_FUZZ_CHECK(ownership.OwnsValue(entry.Root, entry.SubKey + "\\below", entry.ValueName));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    TRegistryRoot inForce = TRegistryRoot::CurrentUser;
    for (const std::string& line : SplitRegistryList(text)) {
        DEVUDO_FUZZ_CHECK(!line.empty() && line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        const TRegistryEntry entry = ParseRegistryLine(line, inForce);
        if (!entry.NamesRoot) DEVUDO_FUZZ_CHECK(entry.Root == inForce);
        if (entry.NamesRoot) {
            const std::string name = RegistryRootName(entry.Root);
            DEVUDO_FUZZ_CHECK(line.compare(0, name.size(), name) == 0 || line.compare(1, name.size(), name) == 0);
        }
        DEVUDO_FUZZ_CHECK(NoEquals(entry.RecordedKey) && NoEquals(entry.SubKey) && NoEquals(entry.ValueName));
        DEVUDO_FUZZ_CHECK((entry.Type == TRegistryValueType::Dword) == (line[0] == 'B' || line[0] == 'I'));
        if (line[0] == 'B') DEVUDO_FUZZ_CHECK(entry.DwordData <= 1);
        if (entry.Type == TRegistryValueType::Dword) DEVUDO_FUZZ_CHECK(entry.StringData.empty());
        CheckInteger(GetToken(3, line, '='));
        if (entry.Undefined()) continue;

        // What the uninstaller reads from the recorded key is the key that
        // was written, whatever lines came before.
        TRecordedRegistryEntry back;
        DEVUDO_FUZZ_CHECK(ReadRecordedRegistryEntry(entry.RecordedKey, back));
        DEVUDO_FUZZ_CHECK(!back.IsValue && back.Root == entry.Root && back.KeyPath == entry.SubKey);
        CheckValueEntry(entry);
        CheckKeyLevels(entry);
        inForce = entry.Root;
    }
    return 0;
}
