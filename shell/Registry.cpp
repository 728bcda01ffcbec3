#include "shell/Registry.h"

#include <vector>

namespace devudo {

namespace {

std::string WithoutLeadingBackslash(const std::string& path) {
    return !path.empty() && path[0] == '\\' ? path.substr(1) : path;
}

// The system's own text for an error code, without its line end.
std::string SystemErrorText(LONG code) {
    UniqueLocalMemory buffer;
    // With ALLOCATE_BUFFER the "buffer" argument receives the system's block.
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(buffer.Receive()), 0, nullptr);
    std::string text =
        length > 0 && buffer ? std::string(static_cast<const char*>(buffer.Get()), length) : std::string();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "kod błędu " + std::to_string(code);
    return text;
}

std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

// Subkeys first, the last one first; failures below show in the final delete.
bool DeleteKeyTree(HKEY parent, const std::string& name) {
    {
        UniqueRegKey key;
        if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS) {
            const std::vector<std::string> subkeys = SubkeyNames(key.Get());
            for (auto subkey = subkeys.rbegin(); subkey != subkeys.rend(); ++subkey) DeleteKeyTree(key.Get(), *subkey);
        }
    }
    return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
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
    LONG result = canCreate ? RegCreateKeyExA(rootKey_, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr)
                            : RegOpenKeyExA(rootKey_, subkey.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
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
    openError_ = ERROR_INVALID_HANDLE;
}

void TRegistry::ThrowValueError(const std::string& what, const std::string& name, LONG code) const {
    std::string value = name.empty() ? "wartości domyślnej" : "wartości „" + name + "”";
    std::string key = RootKeyName(rootKey_);
    if (!currentPath_.empty()) key += (key.empty() ? "" : "\\") + currentPath_;
    throw ERegistryException(what + " " + value + " klucza „" + key + "”: " + SystemErrorText(code), code);
}

void TRegistry::WriteValue(const std::string& name, DWORD type, const void* data, DWORD size) {
    if (!currentKey_) ThrowValueError("Nie można zapisać", name, openError_);
    LONG result = RegSetValueExA(currentKey_.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można zapisać", name, result);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // The terminating zero is stored with the text.
    WriteValue(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteInteger(const std::string& name, DWORD value) {
    WriteValue(name, REG_DWORD, &value, sizeof(value));
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (!currentKey_) return std::string();
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExA(currentKey_.Get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) return std::string();
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    if (type != REG_SZ && type != REG_EXPAND_SZ) ThrowValueError("Niewłaściwy typ", name, ERROR_INVALID_DATATYPE);
    std::vector<char> data(size + 1, '\0');
    result =
        RegQueryValueExA(currentKey_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    // The text ends at its first zero byte (the stored terminator, or one before it).
    return std::string(data.data());
}

DWORD TRegistry::ReadInteger(const std::string& name) const {
    if (!currentKey_) ThrowValueError("Nie można odczytać", name, openError_);
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG result =
        RegQueryValueExA(currentKey_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (result != ERROR_SUCCESS) ThrowValueError("Nie można odczytać", name, result);
    if (type != REG_DWORD) ThrowValueError("Niewłaściwy typ", name, ERROR_INVALID_DATATYPE);
    return value;
}

bool TRegistry::ValueExists(const std::string& name) const {
    return currentKey_ &&
           RegQueryValueExA(currentKey_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& path) const {
    UniqueRegKey key;
    return RegOpenKeyExA(rootKey_, WithoutLeadingBackslash(path).c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& path) {
    CloseKey();
    const std::string subkey = WithoutLeadingBackslash(path);
    if (subkey.empty()) return false;
    return DeleteKeyTree(rootKey_, subkey);
}

}  // namespace devudo
