/*
 * Turns record entries of the registry into root, key path and value name, and answers whether a
 * key or value counts as the product's. Entries of older records go first through
 * EntriesWithRootsWrittenOut, which must see them in record order because a root carries over from
 * entry to entry. They then go through ReadRecordedRegistryEntry, which drops any entry without a
 * known root. TRegistryOwnership keeps created keys and values in two lists, compared in capitals
 * after NormalizedKeyPath, so lookups ignore letter case and stray outer backslashes.
 */
#include "app/core/uninstaller/RegistryOwnership.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

// Only one leading backslash is dropped but every trailing one: "\A\B\\" gives "A\B", "\\A" keeps
// "\A", and "\" gives an empty path, which the ownership checks treat as the root.
std::string NormalizedKeyPath(const std::string& path) {
    size_t start = !path.empty() && path[0] == '\\' ? 1 : 0;
    size_t end = path.size();
    while (end > start && path[end - 1] == '\\') --end;
    return path.substr(start, end - start);
}

std::vector<std::string> KeyPathLevels(const std::string& path) {
    const std::string normalized = NormalizedKeyPath(path);
    std::vector<std::string> levels;
    // A level ends at each backslash and at the end, pos running one past the last character; a
    // prefix is taken only when the character before is not a backslash, so A and B joined by a
    // doubled backslash give "A" and the whole text, and an empty path gives no level.
    for (size_t pos = 0; pos <= normalized.size(); ++pos) {
        if (pos < normalized.size() && normalized[pos] != '\\') continue;
        if (pos > 0 && normalized[pos - 1] != '\\') levels.push_back(normalized.substr(0, pos));
    }
    return levels;
}

std::string RegistryValueEntry(TRegistryRoot root, const std::string& keyPath, const std::string& valueName) {
    // The key path is normalized but the value name is kept as given; an empty name ends the entry
    // with "=" for the default value.
    return std::string(RegistryRootName(root)) + "\\" + NormalizedKeyPath(keyPath) + "=" + valueName;
}

namespace {

// The key text of an entry: the whole entry, or the text before its "=".
std::string KeyText(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

bool ReadRecordedRegistryEntry(const std::string& entry, TRecordedRegistryEntry& read) {
    read = TRecordedRegistryEntry();
    const std::string keyText = KeyText(entry);
    read.IsValue = keyText.size() < entry.size();
    // Only the first "=" splits, so a value name may itself hold "=" characters.
    if (read.IsValue) read.ValueName = entry.substr(keyText.size() + 1);
    const size_t slash = keyText.find('\\');
    // Without a backslash no root name can be told apart, so the whole key text is kept as KeyPath
    // and the entry is refused.
    if (slash == std::string::npos) {
        read.KeyPath = keyText;
        return false;
    }
    read.KeyPath = keyText.substr(slash + 1);
    return RegistryRootFromName(keyText.substr(0, slash), read.Root);
}

std::vector<std::string> EntriesWithRootsWrittenOut(const std::vector<std::string>& entries) {
    std::vector<std::string> written;
    TRegistryRoot rootInForce = TRegistryRoot::CurrentUser;
    for (const std::string& entry : entries) {
        // Such a record's uninstaller took the text before the first backslash,
        // the whole key text when there was none, as a root name if it was one.
        const std::string keyText = KeyText(entry);
        // rootInForce is carried across the loop: after "HKEY_LOCAL_MACHINE\A", an entry "X\B" is
        // written out under HKEY_LOCAL_MACHINE's name, and before any root name it falls back to
        // HKEY_CURRENT_USER.
        const bool namesRoot = RegistryRootFromName(GetToken(1, keyText, '\\'), rootInForce);
        const size_t slash = keyText.find('\\');
        // Only the text before the first backslash is replaced; the rest of the entry, value part
        // included, is copied unchanged.
        if (namesRoot || slash == std::string::npos)
            written.push_back(entry);
        else
            written.push_back(RegistryRootName(rootInForce) + entry.substr(slash));
    }
    return written;
}

namespace {

std::string ComparableKeyPath(const std::string& path) { return AnsiUpperCase(NormalizedKeyPath(path)); }

// path equals above, or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& above) {
    // An empty key would cover everything under its root; refusing it keeps the root itself from
    // ever being owned.
    if (above.empty()) return false;
    if (path.size() == above.size()) return path == above;
    // The backslash check lets "SOFTWARE\A" cover "SOFTWARE\A\B" but not "SOFTWARE\AB".
    return path.size() > above.size() && path.compare(0, above.size(), above) == 0 && path[above.size()] == '\\';
}

}  // namespace

void TRegistryOwnership::AddCreatedKey(TRegistryRoot root, const std::string& keyPath) {
    std::string path = ComparableKeyPath(keyPath);
    // A path that normalizes to empty names the root, which is never recorded as created.
    if (!path.empty()) keys_.push_back({root, path});
}

void TRegistryOwnership::AddCreatedValue(TRegistryRoot root, const std::string& keyPath,
                                         const std::string& valueName) {
    values_.push_back({root, ComparableKeyPath(keyPath), AnsiUpperCase(valueName)});
}

void TRegistryOwnership::AddRecordedEntries(const std::vector<std::string>& entries) {
    for (const std::string& entry : EntriesWithRootsWrittenOut(entries)) {
        TRecordedRegistryEntry read;
        // Entries still naming no known root once written out are skipped.
        if (!ReadRecordedRegistryEntry(entry, read)) continue;
        if (read.IsValue)
            AddCreatedValue(read.Root, read.KeyPath, read.ValueName);
        else
            AddCreatedKey(read.Root, read.KeyPath);
    }
}

bool TRegistryOwnership::OwnsKey(TRegistryRoot root, const std::string& keyPath) const {
    const std::string path = ComparableKeyPath(keyPath);
    for (const Key& key : keys_)
        if (key.root == root && IsAtOrBelow(path, key.path)) return true;
    return false;
}

bool TRegistryOwnership::OwnsValue(TRegistryRoot root, const std::string& keyPath,
                                   const std::string& valueName) const {
    // A value in an owned key, or below it, is owned without a value entry of its own; otherwise
    // root, path and name must all match in capitals.
    if (OwnsKey(root, keyPath)) return true;
    const std::string path = ComparableKeyPath(keyPath);
    const std::string name = AnsiUpperCase(valueName);
    for (const Value& value : values_)
        if (value.root == root && value.path == path && value.name == name) return true;
    return false;
}

}  // namespace devudo
