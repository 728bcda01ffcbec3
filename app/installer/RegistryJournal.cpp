/*
 * Journals registry changes before they are made and undoes a journalled step. A key is named as
 * its root's name, a backslash and the subkey. JournalValueWrite reads the value's current raw
 * type and bytes: if it can read them it journals an OldValue step, otherwise a NewValue step.
 * UndoRegistryEntry splits the path back into root handle and subkey, then deletes a created key,
 * deletes a new value, or writes the old bytes back. Paths written by JournalKeyPath must name a
 * root that RegistryRootFromName accepts, or the undo fails.
 */
#include "app/installer/RegistryJournal.h"

#include "app/core/installer/RegistryLine.h"
#include "app/run/RegistryRootKey.h"
#include "shell/Registry.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// The text before the first backslash must name a root, or the call returns false. For a path with
// no backslash, substr(0, npos) takes the whole path as the root and the subkey is empty.
bool SplitKeyPath(const std::string& path, HKEY& root, std::string& subKey) {
    const size_t cut = path.find('\\');
    TRegistryRoot named;
    if (!RegistryRootFromName(path.substr(0, cut), named)) return false;
    root = RegistryRootKey(named);
    subKey = cut == std::string::npos ? std::string() : path.substr(cut + 1);
    return true;
}

// Reads in two calls: the first asks only for the size, the second fills the buffer. The final
// resize trims to the byte count actually returned. Any failure returns false, and the caller then
// journals the value as new.
bool ReadRawValue(HKEY root, const std::string& subKey, const std::string& name, DWORD& type, std::string& data) {
    UniqueRegKey key;
    if (RegOpenKeyExW(root, Widen(subKey).c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) return false;
    const WideString wideName = Widen(name);
    DWORD size = 0;
    if (RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    data.resize(size);
    if (RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) !=
        ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

// A missing value and a missing key both mean there is nothing left to undo.
bool IsGone(LONG result) { return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND; }

}  // namespace

std::string JournalKeyPath(HKEY root, const std::string& subKey) { return RootKeyName(root) + "\\" + subKey; }

void JournalValueWrite(TRunJournal& journal, HKEY root, const std::string& subKey, const std::string& name) {
    DWORD type = 0;
    std::string data;
    if (ReadRawValue(root, subKey, name, type, data))
        journal.Add({TJournalStep::OldValue, JournalKeyPath(root, subKey), name, type, data});
    else
        journal.Add({TJournalStep::NewValue, JournalKeyPath(root, subKey), name});
}

bool UndoRegistryEntry(const TJournalEntry& entry) {
    HKEY root = nullptr;
    std::string subKey;
    // An empty subkey is refused, so an undo never acts on a whole root.
    if (!SplitKeyPath(entry.Path, root, subKey) || subKey.empty()) return false;
    if (entry.Step == TJournalStep::Key) {
        TRegistry registry(root);
        // Success also when the key is already absent.
        return registry.DeleteKey(subKey) || !registry.KeyExists(subKey);
    }
    UniqueRegKey key;
    const LONG opened = RegOpenKeyExW(root, Widen(subKey).c_str(), 0, KEY_SET_VALUE, key.Receive());
    if (entry.Step == TJournalStep::NewValue) {
        // The key is gone, so its value is gone too.
        if (IsGone(opened)) return true;
        const LONG result = opened == ERROR_SUCCESS ? RegDeleteValueW(key.Get(), Widen(entry.Other).c_str()) : opened;
        return result == ERROR_SUCCESS || IsGone(result);
    }
    // The OldValue step needs the key to open, then restores the exact type and bytes journalled
    // before the write.
    if (opened != ERROR_SUCCESS) return false;
    return RegSetValueExW(key.Get(), Widen(entry.Other).c_str(), 0, entry.Type,
                          reinterpret_cast<const BYTE*>(entry.Data.data()),
                          static_cast<DWORD>(entry.Data.size())) == ERROR_SUCCESS;
}

}  // namespace devudo
