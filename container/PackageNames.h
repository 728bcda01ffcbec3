#pragma once
// The names an installer package gives to things outside itself: file names,
// the master root, the shortcut name and the title. An installer writes only
// inside the folder the user chose, on the desktop and in the Start menu, so
// a name that could lead anywhere else is refused by the builders before
// anything is written and by the installer before its first write.
#include <string>

namespace devudo {

// A package file's name: not empty, not "." or "..", and without "\", "/",
// ":" or another character Windows forbids in names (control characters,
// < > " | ? *).
bool IsBareFileName(const std::string& name);

// A chain of folder names separated by backslashes (one trailing backslash
// allowed, empty allowed): no drive, no leading backslash, no empty, "." or
// ".." step, no character Windows forbids in names.
bool IsRelativeFolderChain(const std::string& chain);

// The title names the uninstall registration's key: no backslash, not made
// only of dots (empty is allowed), at most 255 characters.
bool IsRegistrationTitle(const std::string& title);
constexpr size_t kMaxRegistryKeyNameLength = 255;

// Throws EPackageError naming the first field that breaks its rule: the
// title, the master root, or the shortcut name (a bare file name, or empty).
void CheckInstallerNames(const std::string& title, const std::string& masterRoot, const std::string& shortcutName);

// The text with every character Windows forbids in a file name replaced by
// "_" (to propose a file name made from a title).
std::string WithoutForbiddenNameCharacters(const std::string& text);

}  // namespace devudo
