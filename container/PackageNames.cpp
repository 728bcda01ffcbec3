#include "container/PackageNames.h"

#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {

namespace {

bool IsForbiddenInName(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 32 || std::string("<>:\"/\\|?*").find(c) != std::string::npos;
}

bool IsNameStep(const std::string& step) {
    if (step.empty() || step == "." || step == "..") return false;
    for (char c : step)
        if (IsForbiddenInName(c)) return false;
    return true;
}

[[noreturn]] void Refuse(const char* field, const std::string& value, const std::string& rule) {
    throw EPackageError(std::string("Niedozwolona wartość pola „") + field + "”: „" + value + "”. " + rule);
}

}  // namespace

bool IsBareFileName(const std::string& name) { return IsNameStep(name); }

bool IsRelativeFolderChain(const std::string& chain) {
    if (chain.empty()) return true;
    std::string body = chain.back() == '\\' ? chain.substr(0, chain.size() - 1) : chain;
    size_t from = 0;
    while (true) {
        const size_t slash = body.find('\\', from);
        if (!IsNameStep(body.substr(from, slash == std::string::npos ? std::string::npos : slash - from)))
            return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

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
    if (!IsRelativeFolderChain(masterRoot)) {
        Refuse(field::MasterRoot, masterRoot,
               "Master root to względny ciąg nazw folderów: bez dysku, bez „\\” na początku, bez kroków „.” i „..”, "
               "bez znaków < > : \" / | ? *.");
    }
    if (!shortcutName.empty() && !IsBareFileName(shortcutName)) {
        Refuse(field::ShortcutName, shortcutName,
               "Nazwa skrótu to sama nazwa pliku: bez folderów, bez „.” i „..”, bez znaków < > : \" / \\ | ? *.");
    }
}

std::string WithoutForbiddenNameCharacters(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (IsForbiddenInName(c)) c = '_';
    return result;
}

}  // namespace devudo
