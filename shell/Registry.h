#pragma once
// A registry accessor: a root key in force and at most one key opened under it
// with full access. Key paths are relative to the root (a leading backslash is
// ignored); an empty path stands for the root itself. The key in force is
// closed when another is opened, on CloseKey and when the accessor goes.
#include <windows.h>

#include <string>

#include "common/Errors.h"
#include "shell/WinHandles.h"

namespace devudo {

// A registry value that could not be written or read. The message names the
// value and its key and ends with the system's own text.
class ERegistryException : public Exception {
public:
    ERegistryException(const std::string& message, LONG errorCode) : Exception(message), errorCode_(errorCode) {}
    LONG ErrorCode() const { return errorCode_; }

private:
    LONG errorCode_;
};

// "HKEY_CURRENT_USER" and so on for the five roots; "" for any other key.
std::string RootKeyName(HKEY rootKey);

class TRegistry {
public:
    explicit TRegistry(HKEY rootKey = HKEY_CURRENT_USER) : rootKey_(rootKey) {}
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return rootKey_; }
    // Closes the key in force, then changes the root.
    void SetRootKey(HKEY rootKey);

    // Opens the key with full access, creating it and every missing level
    // above it when canCreate is set. False when it cannot be opened (then no
    // key is in force).
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return static_cast<bool>(currentKey_); }

    // Write a value of the key in force (an empty name: the default value),
    // replacing one of the same name; a text is stored as UTF-16. Without a key in force, or when the
    // system refuses, they throw ERegistryException naming the value.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, DWORD value);

    // The string value of the key in force; "" when there is no key in force
    // or no such value. A value of another type throws ERegistryException;
    // one with characters Windows-1250 has no form for throws
    // EUnrepresentableText.
    std::string ReadString(const std::string& name) const;
    // A REG_DWORD value; throws ERegistryException when it is missing or of
    // another type.
    DWORD ReadInteger(const std::string& name) const;
    bool ValueExists(const std::string& name) const;

    // Whether the key exists under the root (opened for reading only).
    bool KeyExists(const std::string& path) const;
    // Deletes the key and everything below it: subkeys first, the last one
    // first, each level the same way. True when the key itself was deleted.
    // Closes the key in force first. The root itself is never deleted.
    bool DeleteKey(const std::string& path);

private:
    [[noreturn]] void ThrowValueError(const std::string& what, const std::string& name, LONG code) const;
    void WriteValue(const std::string& name, DWORD type, const void* data, DWORD size);

    HKEY rootKey_;
    UniqueRegKey currentKey_;
    std::string currentPath_;
    // Why the last OpenKey failed; reported by a write that follows it.
    LONG openError_ = ERROR_INVALID_HANDLE;
};

}  // namespace devudo
