/*
 * Records the registry keys and values an installation created and answers whether a given key or
 * value is owned by it. Paths are stored upper-cased and without outer backslashes, so lookups
 * ignore case and stray separators. Recorded entries are resolved in order, and one root variable
 * is carried from each entry to the next.
 */
#include "app/core/RegistryOwnership.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

std::string NormalizedKeyPath(const std::string& path) {
    // Only one leading backslash is dropped, but every trailing one is: "\Software\App\\" gives
    // "Software\App".
    size_t start = !path.empty() && path[0] == '\\' ? 1 : 0;
    size_t end = path.size();
    while (end > start && path[end - 1] == '\\') --end;
    return path.substr(start, end - start);
}

std::vector<std::string> KeyPathLevels(const std::string& path) {
    const std::string normalized = NormalizedKeyPath(path);
    std::vector<std::string> levels;
    // pos runs one past the end, so the last level is also emitted. "A\B\C" gives "A", "A\B" and
    // "A\B\C"; a doubled backslash adds no empty level.
    for (size_t pos = 0; pos <= normalized.size(); ++pos) {
        if (pos < normalized.size() && normalized[pos] != '\\') continue;
        if (pos > 0 && normalized[pos - 1] != '\\') levels.push_back(normalized.substr(0, pos));
    }
    return levels;
}

std::string RegistryValueEntry(TRegistryRoot root, const std::string& keyPath, const std::string& valueName) {
    return std::string(RegistryRootName(root)) + "\\" + NormalizedKeyPath(keyPath) + "=" + valueName;
}

TRecordedRegistryEntry ResolveRecordedRegistryEntry(const std::string& entry, TRegistryRoot& rootInForce) {
    TRecordedRegistryEntry resolved;
    // The first "=" splits the key from the value name, so a value name may hold "=" but a key
    // path cannot. Without "=", the entry names a key.
    const size_t equals = entry.find('=');
    resolved.IsValue = equals != std::string::npos;
    const std::string keyText = resolved.IsValue ? entry.substr(0, equals) : entry;
    if (resolved.IsValue) resolved.ValueName = entry.substr(equals + 1);

    // The token before the first backslash goes to RegistryRootFromName together with rootInForce.
    // The root that leaves in force is used here and also stays for the caller's next entry.
    // KeyPath is the text after that backslash, or the whole text when there is none.
    RegistryRootFromName(GetToken(1, keyText, '\\'), rootInForce);
    resolved.Root = rootInForce;
    const size_t slash = keyText.find('\\');
    resolved.KeyPath = slash == std::string::npos ? keyText : keyText.substr(slash + 1);
    return resolved;
}

namespace {

std::string ComparableKeyPath(const std::string& path) { return AnsiUpperCase(NormalizedKeyPath(path)); }

// path equals above, or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& above) {
    // Requiring a backslash right after the prefix keeps "APP" from owning "APPDATA".
    if (above.empty()) return false;
    if (path.size() == above.size()) return path == above;
    return path.size() > above.size() && path.compare(0, above.size(), above) == 0 && path[above.size()] == '\\';
}

}  // namespace

void TRegistryOwnership::AddCreatedKey(TRegistryRoot root, const std::string& keyPath) {
    std::string path = ComparableKeyPath(keyPath);
    // An empty path is not kept, so a bare root never owns any key.
    if (!path.empty()) keys_.push_back({root, path});
}

void TRegistryOwnership::AddCreatedValue(TRegistryRoot root, const std::string& keyPath,
                                         const std::string& valueName) {
    values_.push_back({root, ComparableKeyPath(keyPath), AnsiUpperCase(valueName)});
}

void TRegistryOwnership::AddRecordedEntries(const std::vector<std::string>& entries) {
    // The root starts as CurrentUser and lives across the loop, so each entry is resolved against
    // the root the earlier entries left in force.
    TRegistryRoot root = TRegistryRoot::CurrentUser;
    for (const std::string& entry : entries) {
        TRecordedRegistryEntry resolved = ResolveRecordedRegistryEntry(entry, root);
        if (resolved.IsValue)
            AddCreatedValue(resolved.Root, resolved.KeyPath, resolved.ValueName);
        else
            AddCreatedKey(resolved.Root, resolved.KeyPath);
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
    // A value inside an owned key, or below one, counts as owned even if it was never recorded
    // itself.
    if (OwnsKey(root, keyPath)) return true;
    const std::string path = ComparableKeyPath(keyPath);
    const std::string name = AnsiUpperCase(valueName);
    for (const Value& value : values_)
        if (value.root == root && value.path == path && value.name == name) return true;
    return false;
}

}  // namespace devudo
