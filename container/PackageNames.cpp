/*
 * Applies the package's name rules and reports each breach as text or as an EPackageError.
 * NameFault judges one name; path and folder-chain checks split at backslashes and apply it to
 * each part, adding reserved first parts and a length limit for package file paths.
 * CheckInstallerNames checks the title, master root and shortcut name together, and
 * TPackagePathSet remembers upper-cased file and folder paths so that two files claiming the same
 * place, or a file standing where a folder is needed, are caught.
 */
#include "container/PackageNames.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {

namespace {

bool IsForbiddenInName(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A NUL byte is not in the std::string built from the literal, but u < 32 already catches it.
    return u < 32 || std::string("<>:\"/\\|?*").find(c) != std::string::npos;
}

// Only ASCII letters change; other bytes are compared as they stand.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The device names hold only ASCII letters and digits.
bool IsAsciiSameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (AsciiUpper(a[i]) != b[i]) return false;
    // Both must end together: "nul" matches "NUL", while "NULL" and "NU" do not.
    return i == a.size() && b[i] == '\0';
}

// Windows takes a name for a device by what stands before its first dot,
// blanks before that dot dropped ("NUL .txt" is the device too).
bool IsDeviceName(const std::string& name) {
    // With no dot, find gives npos and the whole name is the base.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (IsAsciiSameText(base, device)) return true;
    // Example "com3.log": base "com3", fourth character 3, stem "COM", so it is a device; "COM0"
    // and "COM10" are not.
    if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
    const std::string stem = base.substr(0, 3);
    return IsAsciiSameText(stem, "COM") || IsAsciiSameText(stem, "LPT");
}

[[noreturn]] void Refuse(const char* field, const std::string& value, const std::string& rule) {
    throw EPackageError(std::string("Niedozwolona wartość pola „") + field + "”: „" + value + "”. " + rule);
}

// Why the chain is no relative chain of names, "" when it is.
std::string FolderChainFault(const std::string& chain) {
    // An empty master root has no fault.
    if (chain.empty()) return std::string();
    // One trailing backslash is allowed; a second leaves an empty last step, refused as empty, and
    // a leading one does the same to the first step, so a rooted chain fails.
    const std::string body = chain.back() == '\\' ? chain.substr(0, chain.size() - 1) : chain;
    size_t from = 0;
    while (true) {
        const size_t slash = body.find('\\', from);
        const std::string step = body.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        const std::string fault = NameFault(step);
        if (!fault.empty()) return "Folder „" + step + "”: " + fault;
        if (slash == std::string::npos) return std::string();
        from = slash + 1;
    }
}

}  // namespace

std::string NameFault(const std::string& name) {
    if (name.empty()) return "nazwa jest pusta";
    if (name == "." || name == "..") return "„.” i „..” nie są nazwami";
    for (char c : name)
        if (IsForbiddenInName(c)) return "nazwa zawiera znak sterujący albo jeden ze znaków \\ / : * ? \" < > |";
    // Checked after the character test, so a name of spaces only reaches here and is refused.
    if (name.back() == '.' || name.back() == ' ') return "nazwa kończy się kropką lub spacją, które Windows pomija";
    if (IsDeviceName(name)) return "to nazwa urządzenia Windows (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9)";
    return std::string();
}

bool IsBareFileName(const std::string& name) { return NameFault(name).empty(); }

const char* const kRollbackFolderName = "~devudo-rollback";
const char* const kKeptOriginalsFolderName = "~devudo-originals";

std::string PackagePathFault(const std::string& path) {
    // Only the first part is compared with the reserved folder names; deeper parts may use them.
    const std::string first = path.substr(0, path.find('\\'));
    for (const char* reserved : {kRollbackFolderName, kKeptOriginalsFolderName})
        if (AnsiSameText(first, reserved)) return "nazwa „" + first + "” jest zastrzeżona dla instalatora";
    size_t from = 0;
    while (true) {
        const size_t slash = path.find('\\', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        std::string fault = NameFault(part);
        // The length limit is checked only for a part that broke no other rule.
        if (fault.empty() && part.size() > kMaxNamePartLength)
            fault = "nazwa ma więcej niż " + std::to_string(kMaxNamePartLength) + " znaków";
        // A path of a single part gets the bare fault; otherwise the part is named.
        if (!fault.empty()) return part == path ? fault : "część „" + part + "”: " + fault;
        if (slash == std::string::npos) return std::string();
        from = slash + 1;
    }
}

// Returns the place of the earlier path that clashes, or -1 after recording this one. Example:
// "Dir\a.txt" at 1 records file DIR\A.TXT and folder DIR; then "dir" at 2 finds folder DIR and
// returns 1, and "Dir\a.txt\x" finds file DIR\A.TXT as a prefix and returns 1.
int64_t TPackagePathSet::Add(const std::string& path, int64_t place) {
    const std::string upper = AnsiUpperCase(path);
    // The same file, or a file where a folder of an earlier path stands.
    for (const auto* taken : {&files_, &folders_}) {
        const auto found = taken->find(upper);
        if (found != taken->end()) return found->second;
    }
    // A folder this path needs where an earlier file stands.
    for (size_t slash = upper.find('\\'); slash != std::string::npos; slash = upper.find('\\', slash + 1)) {
        const auto file = files_.find(upper.substr(0, slash));
        if (file != files_.end()) return file->second;
    }
    // Recorded only when no clash was found, so a refused path leaves the set unchanged.
    files_.emplace(upper, place);
    for (size_t slash = upper.find('\\'); slash != std::string::npos; slash = upper.find('\\', slash + 1))
        folders_.emplace(upper.substr(0, slash), place);
    return -1;
}

bool IsRelativeFolderChain(const std::string& chain) { return FolderChainFault(chain).empty(); }

// The empty title is accepted; one made only of dots, such as "...", is refused.
bool IsRegistrationTitle(const std::string& title) {
    if (title.size() > kMaxRegistryKeyNameLength) return false;
    if (title.find('\\') != std::string::npos) return false;
    return title.empty() || title.find_first_not_of('.') != std::string::npos;
}

void CheckInstallerNames(const std::string& title, const std::string& masterRoot, const std::string& shortcutName) {
    if (!IsRegistrationTitle(title)) {
        Refuse(field::Title, title,
               "Tytuł nazywa klucz rejestracji deinstalatora: nie może zawierać „\\”, składać się z samych kropek "
               "ani mieć więcej niż 255 znaków.");
    }
    const std::string rootFault = FolderChainFault(masterRoot);
    if (!rootFault.empty()) {
        Refuse(field::MasterRoot, masterRoot,
               "Master root to względny ciąg nazw folderów oddzielonych „\\”, bez dysku. " + rootFault + ".");
    }
    // An empty shortcut name is allowed and is not checked.
    const std::string shortcutFault = shortcutName.empty() ? std::string() : NameFault(shortcutName);
    if (!shortcutFault.empty()) {
        Refuse(field::ShortcutName, shortcutName, "Nazwa skrótu to sama nazwa pliku: " + shortcutFault + ".");
    }
}

void CheckPackageFileName(int32_t index, const std::string& name) {
    const std::string fault = PackagePathFault(name);
    if (fault.empty()) return;
    throw EPackageError("Niedozwolona nazwa pliku w pakiecie (plik " + std::to_string(index) + "): „" + name +
                        "”: " + fault);
}

// Each forbidden character becomes '_', so the length stays the same.
std::string WithoutForbiddenNameCharacters(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (IsForbiddenInName(c)) c = '_';
    return result;
}

}  // namespace devudo
