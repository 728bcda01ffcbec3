/*
 * TRegistry keeps at most one open key under a chosen root key. OpenKey closes the previous key,
 * then opens or creates the new one with full access. It records the key's path and, on failure,
 * the error code; later writes and integer reads put that code in their exception text. Values go
 * to the system as UTF-16 and are narrowed when read. DeleteKey removes a whole subtree, deepest
 * keys first.
 */
#include "shell/Registry.h"

#include <vector>

#include "shell/SystemErrorText.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

std::string WithoutLeadingBackslash(const std::string& path) {
    return !path.empty() && path[0] == '\\' ? path.substr(1) : path;
}

// The system's own text for an error code, its code when there is none.
std::string RegistryErrorText(LONG code) {
    const std::string text = SystemErrorText(static_cast<uint32_t>(code));
    // For example, an unknown code 1234 gives "kod błędu 1234".
    return text.empty() ? "kod błędu " + std::to_string(code) : text;
}

std::vector<WideString> SubkeyNames(HKEY key) {
    std::vector<WideString> names;
    // The listing stops at the first result that is not success, normally ERROR_NO_MORE_ITEMS. Any
    // other failure ends it early too; the subkeys left out are not deleted, and the final delete
    // of their parent then fails.
    for (DWORD index = 0;; ++index) {
        // Deleted by the name the system gave, which may have no Windows-1250 form.
        wchar_t name[256];
        DWORD length = sizeof(name) / sizeof(name[0]);
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

// Subkeys first, the last one first; failures below show in the final delete.
bool DeleteKeyTree(HKEY parent, const WideString& name) {
    {
        // The block closes key before RegDeleteKeyW runs on the parent. A key that cannot be
        // opened is still tried by the final delete.
        UniqueRegKey key;
        if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS) {
            const std::vector<WideString> subkeys = SubkeyNames(key.Get());
            for (auto subkey = subkeys.rbegin(); subkey != subkeys.rend(); ++subkey) DeleteKeyTree(key.Get(), *subkey);
        }
    }
    return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

std::string RootKeyName(HKEY rootKey) {
    if (rootKey == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (rootKey == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (rootKey == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (rootKey == HKEY_USERS) return "HKEY_USERS";
    if (rootKey == HKEY_CURRENT_CONFIG) return "HKEY_CURRENT_CONFIG";
    return std::string();
}

void TRegistry::SetRootKey(HKEY rootKey) {
    CloseKey();
    rootKey_ = rootKey;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    CloseKey();
    const std::string subkey = WithoutLeadingBackslash(path);
    UniqueRegKey key;
    const WideString wideSubkey = Widen(subkey);
    // RegCreateKeyExW also opens a key that already exists, so canCreate only decides what happens
    // when the key is missing.
    LONG result = canCreate ? RegCreateKeyExW(rootKey_, wideSubkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr)
                            : RegOpenKeyExW(rootKey_, wideSubkey.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
    // The path is kept even when the open fails, so the later error message names the key that
    // could not be opened.
    currentPath_ = subkey;
    if (result != ERROR_SUCCESS) {
        openError_ = result;
        return false;
    }
    currentKey_ = std::move(key);
    return true;
}

void TRegistry::CloseKey() {
    currentKey_.Reset();
    // ERROR_INVALID_HANDLE stands for "no key open". It is the code a write reports when no
    // OpenKey came first.
    openError_ = ERROR_INVALID_HANDLE;
}

void TRegistry::ThrowValueError(const std::string& what, const std::string& name, LONG code) const {
    // An empty name is the key's default value. The key text is the root's name joined to the
    // current path with a backslash, or just the path when the root has no name.
    std::string value = name.empty() ? "wartości domyślnej" : "wartości „" + name + "”";
    std::string key = RootKeyName(rootKey_);
    if (!currentPath_.empty()) key += (key.empty() ? "" : "\\") + currentPath_;
    throw ERegistryException(what + " " + value + " klucza „" + key + "”: " + RegistryErrorText(code), code);
}

void TRegistry::WriteValue(const std::string& name, DWORD type, const void* data, DWORD size) {
    // Without an open key, the write throws with the code from the failed OpenKey, or
    // ERROR_INVALID_HANDLE.
    if (!currentKey_) ThrowValueError("Nie można zapisać", name, openError_);
    LONG result =
        RegSetValueExW(currentKey_.Get(), Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można zapisać", name, result);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // Stored as UTF-16, whatever the machine's code page, with its
    // terminating zero.
    const WideString wide = Widen(value);
    WriteValue(name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteInteger(const std::string& name, DWORD value) {
    WriteValue(name, REG_DWORD, &value, sizeof(value));
}

std::string TRegistry::ReadString(const std::string& name) const {
    // Unlike ReadInteger, a read without an open key gives "" instead of throwing. A missing value
    // also gives "".
    if (!currentKey_) return std::string();
    const WideString wideName = Widen(name);
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExW(currentKey_.Get(), wideName.c_str(), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) return std::string();
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    if (type != REG_SZ && type != REG_EXPAND_SZ) ThrowValueError("Niewłaściwy typ", name, ERROR_INVALID_DATATYPE);
    // Room for a terminator the stored text may lack (and an odd byte count).
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
    result = RegQueryValueExW(currentKey_.Get(), wideName.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    // The text ends at its first zero (the stored terminator, or one before it).
    return Narrow(data.data());
}

DWORD TRegistry::ReadInteger(const std::string& name) const {
    if (!currentKey_) ThrowValueError("Nie można odczytać", name, openError_);
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG result = RegQueryValueExW(currentKey_.Get(), Widen(name).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&value), &size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    // A stored value larger than four bytes already fails above with ERROR_MORE_DATA. A value of
    // another type that fits in four bytes is caught here.
    if (type != REG_DWORD) ThrowValueError("Niewłaściwy typ", name, ERROR_INVALID_DATATYPE);
    return value;
}

bool TRegistry::ValueExists(const std::string& name) const {
    return currentKey_ && RegQueryValueExW(currentKey_.Get(), Widen(name).c_str(), nullptr, nullptr, nullptr,
                                           nullptr) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& path) const {
    UniqueRegKey key;
    // KEY_READ lets a key that can be read but not written count as existing, while OpenKey would
    // refuse it.
    return RegOpenKeyExW(rootKey_, Widen(WithoutLeadingBackslash(path)).c_str(), 0, KEY_READ, key.Receive()) ==
           ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& path) {
    CloseKey();
    const std::string subkey = WithoutLeadingBackslash(path);
    // An empty path would name the root itself, so it is refused.
    if (subkey.empty()) return false;
    return DeleteKeyTree(rootKey_, Widen(subkey));
}

}  // namespace devudo
