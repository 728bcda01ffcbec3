#include "app/installer/RegistryEntryWriter.h"

#include <vector>

#include "app/installer/RegistryJournal.h"
#include "app/run/RegistryRootKey.h"
#include "common/AnsiCase.h"

namespace devudo {

namespace {

// The levels of the key that do not exist yet, outermost first.
std::vector<std::string> MissingLevels(const TRegistry& registry, const std::string& subKey) {
    std::vector<std::string> missing;
    for (const std::string& level : KeyPathLevels(subKey))
        if (!missing.empty() || !registry.KeyExists(level)) missing.push_back(level);
    return missing;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    for (const std::string& present : list)
        if (AnsiSameText(present, item)) return;
    list.push_back(item);
}

}  // namespace

void WriteRegistryEntry(const std::string& line, TRegistryListAccess& access, TUninstallRecord& record) {
    const TRegistryEntry entry = ParseRegistryLine(line, access.RootInForce);
    if (entry.Undefined()) return;
    access.RootInForce = entry.Root;
    TRegistry& registry = access.Registry;
    if (registry.RootKey() != RegistryRootKey(entry.Root)) registry.SetRootKey(RegistryRootKey(entry.Root));

    // What stood there before this line.
    const std::vector<std::string> missing = MissingLevels(registry, entry.SubKey);
    const bool keyExisted = missing.empty();
    const bool valueExisted = keyExisted && registry.OpenKey(entry.SubKey, false) && registry.ValueExists(entry.ValueName);

    if (access.Journal != nullptr) {
        for (const std::string& level : missing)
            access.Journal->Add({TJournalStep::Key, JournalKeyPath(registry.RootKey(), level)});
        if (keyExisted) JournalValueWrite(*access.Journal, registry.RootKey(), entry.SubKey, entry.ValueName);
    }

    // A key that cannot be opened or created is not reported here: the write
    // below then fails and names the value.
    if (registry.OpenKey(entry.SubKey, true)) {
        for (const std::string& level : missing) access.Ownership.AddCreatedKey(entry.Root, level);
        // The line's own key is recorded below; the levels above it here.
        for (size_t i = 0; i + 1 < missing.size(); ++i)
            AddOnce(access.CreatedParentKeys, std::string(RegistryRootName(entry.Root)) + "\\" + missing[i]);
    }
    if (entry.Type == TRegistryValueType::Dword)
        registry.WriteInteger(entry.ValueName, entry.DwordData);
    else
        registry.WriteString(entry.ValueName, entry.StringData);
    registry.CloseKey();

    if (access.Ownership.OwnsKey(entry.Root, entry.SubKey)) {
        record.AddRegistryKey(entry.RecordedKey);
    } else if (!valueExisted || access.Ownership.OwnsValue(entry.Root, entry.SubKey, entry.ValueName)) {
        access.Ownership.AddCreatedValue(entry.Root, entry.SubKey, entry.ValueName);
        record.AddRegistryKey(RegistryValueEntry(entry.Root, entry.SubKey, entry.ValueName));
    }
}

}  // namespace devudo
