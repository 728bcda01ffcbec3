#pragma once
// The names an installer package gives to things outside itself: file names,
// the master root, the shortcut name and the title. An installer writes only
// inside the folder the user chose, on the desktop and in the Start menu, so
// a name that could lead anywhere else, or that Windows would take for a
// device or store under another name, is refused by the builders before
// anything is written, by the whole-package check and by the installation
// run before its first write.
#include <cstdint>
#include <map>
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

// The longest name Windows takes for one file or folder.
constexpr size_t kMaxNamePartLength = 255;

// The folder an installation run keeps in the installation folder for its
// rollback (its journal and the originals it moved aside): no package file
// may lie in it or stand in its place.
extern const char* const kRollbackFolderName;
// Where the originals of files that stood in the installation folder before
// the product are kept while the product's files stand in their place.
extern const char* const kKeptOriginalsFolderName;

// Why the text cannot name a file below the installation folder, "" when it
// can: a file name, or folder names and a file name separated by single
// backslashes, each a name by NameFault's rule of at most kMaxNamePartLength
// characters. So no drive, no leading or trailing backslash, no slash and no
// "." or ".." step: the file stays inside the folder it is written into.
// Nor does its first part name the rollback folder or that of the kept originals.
std::string PackagePathFault(const std::string& path);

// The package's file paths as Windows sees them: two that differ only in
// letter case are one file, and a file cannot stand where another path needs
// a folder ("doc" beside "doc\a.txt"). Add returns the place of the path
// already taken that clashes with the new one (as given to Add), or -1.
class TPackagePathSet {
public:
    int64_t Add(const std::string& path, int64_t place);

private:
    // Capitals by the code page's rules: the file paths and the folders they need.
    std::map<std::string, int64_t> files_;
    std::map<std::string, int64_t> folders_;
};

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
// and why the name is refused, when it is no path by PackagePathFault's rule.
void CheckPackageFileName(int32_t index, const std::string& name);

// The text with every character Windows forbids in a file name replaced by
// "_" (to propose a file name made from a title).
std::string WithoutForbiddenNameCharacters(const std::string& text);

}  // namespace devudo
