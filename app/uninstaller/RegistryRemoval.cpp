/*
 * Removes one recorded registry entry, either a whole key or a single value, and separately
 * deletes a key the installation created only when it is empty, reporting each outcome as a
 * TRemovalResult. RemoveRecordedRegistryEntry points the shared TRegistry at the entry's root. It
 * then goes to RemoveKey, which works through that object, or to RemoveValue, which uses the raw
 * Win32 API on the root's handle, and finally closes the registry's key. RemoveKeyIfEmpty uses
 * only its own handles.
 */
#include "app/uninstaller/RegistryRemoval.h"

#include "app/run/RegistryRootKey.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

TRemovalResult RemoveKey(TRegistry& registry, const std::string& keyPath) {
    if (!registry.KeyExists(keyPath)) return TRemovalResult::Missing;
    // Opening the empty path opens the root itself with write access; failing that is Denied
    // rather than Missing, since the key was just found to exist.
    if (!registry.OpenKey(std::string(), false)) return TRemovalResult::Denied;
    // DeleteKey closes the opened root before it deletes.
    return registry.DeleteKey(keyPath) ? TRemovalResult::Removed : TRemovalResult::Failed;
}

TRemovalResult RemoveValue(HKEY root, const std::string& keyPath, const std::string& valueName) {
    std::string path = keyPath;
    // The path is made relative to the root for RegOpenKeyExW, so "\Software\X" becomes
    // "Software\X".
    if (!path.empty() && path[0] == '\\') path.erase(0, 1);
    UniqueRegKey key;
    const LONG opened = RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_ALL_ACCESS, key.Receive());
    // Only access denied is told apart; every other open error counts as the key being absent.
    if (opened == ERROR_ACCESS_DENIED) return TRemovalResult::Denied;
    if (opened != ERROR_SUCCESS) return TRemovalResult::Missing;
    const WideString name = Widen(valueName);
    // Queried with null buffers only to learn whether the value exists.
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return TRemovalResult::Missing;
    return RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS ? TRemovalResult::Removed
                                                                      : TRemovalResult::Failed;
}

}  // namespace

TRemovalResult RemoveRecordedRegistryEntry(TRegistry& registry, const TRecordedRegistryEntry& entry) {
    registry.SetRootKey(RegistryRootKey(entry.Root));
    TRemovalResult result = entry.IsValue ? RemoveValue(registry.RootKey(), entry.KeyPath, entry.ValueName)
                                          : RemoveKey(registry, entry.KeyPath);
    // Closing after either branch leaves the shared registry with no key open for the next entry.
    registry.CloseKey();
    return result;
}

TRemovalResult RemoveKeyIfEmpty(const TRecordedRegistryEntry& entry) {
    const std::string path = NormalizedKeyPath(entry.KeyPath);
    // Value entries, and a path that normalizes to nothing (the root itself), are never deleted
    // here.
    if (entry.IsValue || path.empty()) return TRemovalResult::Missing;
    const HKEY root = RegistryRootKey(entry.Root);
    {
        // The read handle lives only in this block, so it is closed before the key is deleted.
        UniqueRegKey key;
        if (RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return TRemovalResult::Missing;
        DWORD subkeys = 0, values = 0;
        if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return TRemovalResult::Failed;
        // A key with 0 subkeys but 1 value, for example, is Kept.
        if (subkeys != 0 || values != 0) return TRemovalResult::Kept;
    }
    // RegDeleteKey refuses a key that has gained a subkey meanwhile.
    return RegDeleteKeyW(root, Widen(path).c_str()) == ERROR_SUCCESS ? TRemovalResult::Removed : TRemovalResult::Failed;
}

}  // namespace devudo
