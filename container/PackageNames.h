#pragma once
// The names an installer package gives to things outside itself: file names,
// the master root, the shortcut name and the title. An installer writes only
// inside the folder the user chose, on the desktop and in the Start menu, so
// a name that could lead anywhere else, or that Windows would take for a
// device or store under another name, is refused by the builders before
// anything is written, by the whole-package check and by the installation
// run before its first write.
#include <cstdint>
#include <string>

namespace devudo {

// Why the text cannot name a file or folder on Windows, "" when it can. A
// name is not empty, not "." or "..", has no control character and none of
// \ / : * ? " < > |, does not end with a dot or a blank (Windows drops them,
// so the file would be made under another name) and is no device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, also with an extension:
// "nul.txt" opens the device).
std::string NameFault(const std::string& name);

// A package file's name: a name by NameFault's rule.
bool IsBareFileName(const std::string& name);

// A chain of folder names separated by backslashes (one trailing backslash
// allowed, empty allowed), each a name by NameFault's rule: no drive, no
// leading backslash, no empty, "." or ".." step.
bool IsRelativeFolderChain(const std::string& chain);

// The title names the uninstall registration's key: no backslash, not made
// only of dots (empty is allowed), at most 255 characters.
bool IsRegistrationTitle(const std::string& title);
constexpr size_t kMaxRegistryKeyNameLength = 255;

// Throws EPackageError naming the first field that breaks its rule: the
// title, the master root, or the shortcut name (a name, or empty).
void CheckInstallerNames(const std::string& title, const std::string& masterRoot, const std::string& shortcutName);

// Throws EPackageError naming the package's file (its place from 1), its name
// and why the name is refused, when it is no name by NameFault's rule.
void CheckPackageFileName(int32_t index, const std::string& name);

// The text with every character Windows forbids in a file name replaced by
// "_" (to propose a file name made from a title).
std::string WithoutForbiddenNameCharacters(const std::string& text);

}  // namespace devudo
