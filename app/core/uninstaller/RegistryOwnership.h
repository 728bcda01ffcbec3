#pragma once
// What of the registry an installation may take away again.
//
// A registry line may write into a key that existed before the installation
// (a value added under HKEY_CURRENT_USER\Software, say). Removing that key whole
// would destroy what other programs keep there, so the record distinguishes:
//   - a key the installation created is recorded as the key itself
//     ("HKEY_CURRENT_USER\Software\Tarvelo\Vostrel") and removed whole;
//   - a value the installation created in a key that existed before is recorded
//     as root name, "\", key path, "=", value name
//     ("HKEY_CURRENT_USER\Software\Shared=Vostrel"; "=" closes the entry for the
//     key's default value) and only that value is removed.
// Recorded keys never contain "=", so the two kinds cannot be confused, and a
// value entry always begins with its root name, never with "[".
#include <string>
#include <vector>

#include "app/core/installer/RegistryLine.h"

namespace devudo {

// A key path as the registry compares it: without a leading backslash and
// without trailing backslashes.
std::string NormalizedKeyPath(const std::string& path);
// The levels of a key path, outermost first: "A\B\C" gives "A", "A\B", "A\B\C".
// Empty levels (doubled backslashes) are passed over.
std::vector<std::string> KeyPathLevels(const std::string& path);

// The record entry for a value created in a key that existed before.
std::string RegistryValueEntry(TRegistryRoot root, const std::string& keyPath, const std::string& valueName);

// One entry of the record's registry section as the uninstaller reads it.
struct TRecordedRegistryEntry {
    TRegistryRoot Root = TRegistryRoot::CurrentUser;
    std::string KeyPath;    // below Root; empty stands for the root itself
    bool IsValue = false;   // a value entry: only ValueName goes
    std::string ValueName;  // empty for the default value
};

// Reads an entry that names its root: the text before its first backslash is
// one of the five root names (letter case included) and the key path is the
// text after it. Any other entry is never acted on (false): whatever root it was
// meant under, taking one from a neighbouring entry may hit another product's key.
bool ReadRecordedRegistryEntry(const std::string& entry, TRecordedRegistryEntry& read);

// The registry entries of a record written before every entry named its root,
// each with its root written out as that record's uninstaller took it, in the
// record's own order: a root text other than the five names left the root of
// the entry before (HKEY_CURRENT_USER for the first). An entry without any
// backslash (a single key level, "Software" say) stays as it stands and so
// names no root: what it was meant to be cannot be told.
std::vector<std::string> EntriesWithRootsWrittenOut(const std::vector<std::string>& entries);

// The keys and values that count as created by the product being installed:
// those this installation has created so far, and those the record of an
// earlier installation into the same folder lists (its uninstaller would have
// removed them).
class TRegistryOwnership {
public:
    void AddCreatedKey(TRegistryRoot root, const std::string& keyPath);
    void AddCreatedValue(TRegistryRoot root, const std::string& keyPath, const std::string& valueName);
    // The entries of an earlier record's registry section, in record order; an
    // entry that names no root even once written out counts for nothing.
    void AddRecordedEntries(const std::vector<std::string>& entries);

    // The key, or a key above it, is the product's. The root itself never is.
    bool OwnsKey(TRegistryRoot root, const std::string& keyPath) const;
    // The value is the product's, or its key is.
    bool OwnsValue(TRegistryRoot root, const std::string& keyPath, const std::string& valueName) const;

private:
    struct Key {
        TRegistryRoot root;
        std::string path;  // normalized, in capitals
    };
    struct Value {
        TRegistryRoot root;
        std::string path;  // normalized, in capitals
        std::string name;  // in capitals
    };
    std::vector<Key> keys_;
    std::vector<Value> values_;
};

}  // namespace devudo
