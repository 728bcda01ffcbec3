/*
 * Sorts a registry text's lines by the scope they write into, replaying the root carried from line
 * to line as the installation does. Any root but HKEY_CURRENT_USER counts as machine-wide. The one
 * exception is the product's own uninstall entry under HKEY_LOCAL_MACHINE, which a per-user
 * installation moves to the current user's uninstall key.
 */
#include "app/core/installer/RegistryScope.h"

#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"

namespace devudo {

namespace {

bool IntoMachineRegistration(const TRegistryEntry& entry, const std::string& title) {
    return entry.Root == TRegistryRoot::LocalMachine && AnsiSameText(entry.RecordedKey, UninstallKey(title));
}

// Each line the installation writes, read with the root in force before it.
template <typename Visit>
void ForEachWrittenLine(const std::string& registryText, Visit visit) {
    TRegistryRoot inForce = TRegistryRoot::CurrentUser;
    for (const std::string& line : SplitRegistryList(registryText)) {
        const TRegistryEntry entry = ParseRegistryLine(line, inForce);
        // An undefined line leaves the root in force unchanged.
        if (!entry.Undefined()) inForce = entry.Root;
        visit(line, entry);
    }
}

}  // namespace

bool IsMachineWideRoot(TRegistryRoot root) { return root != TRegistryRoot::CurrentUser; }

std::vector<std::string> MachineWideRegistryLines(const std::string& registryText, const std::string& title) {
    std::vector<std::string> lines;
    ForEachWrittenLine(registryText, [&](const std::string& line, const TRegistryEntry& entry) {
        // After "HKEY_LOCAL_MACHINE\Software\X=a=b", a rootless "Software\Y=c=d" is listed too,
        // since LocalMachine is still in force.
        if (!entry.Undefined() && IsMachineWideRoot(entry.Root) && !IntoMachineRegistration(entry, title))
            lines.push_back(line);
    });
    return lines;
}

std::string CurrentUserRegistryRefusal(const std::string& registryText, const std::string& title) {
    const std::vector<std::string> lines = MachineWideRegistryLines(registryText, title);
    // An empty result means the text may be installed for the current user; otherwise only the
    // first offending line is quoted.
    if (lines.empty()) return std::string();
    return "Wpis w rejestrze „" + lines.front() +
           "” dotyczy całego komputera, a instalacja jest tylko dla bieżącego użytkownika. Nic nie zostało zmienione.";
}

std::string UsersRegistryText(const std::string& registryText, const std::string& title) {
    std::string text;
    ForEachWrittenLine(registryText, [&](const std::string& line, const TRegistryEntry& entry) {
        if (entry.Undefined() || !IntoMachineRegistration(entry, title)) {
            text += line + "\r\n";
            return;
        }
        // An "H" begins a root's name: it is no type letter.
        const std::string typeLetter = line[0] == 'H' ? std::string() : line.substr(0, 1);
        const size_t keyEnd = line.find('=');
        text += typeLetter + UninstallKey(title, TInstallScope::CurrentUser) +
                (keyEnd == std::string::npos ? std::string() : line.substr(keyEnd)) + "\r\n";
    });
    return text;
}

}  // namespace devudo
