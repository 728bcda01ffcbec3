#include "app/core/installer/RegistryScope.h"

namespace devudo {

bool IsMachineWideRoot(TRegistryRoot root) { return root != TRegistryRoot::CurrentUser; }

std::vector<std::string> MachineWideRegistryLines(const std::string& registryText) {
    std::vector<std::string> lines;
    TRegistryRoot inForce = TRegistryRoot::CurrentUser;
    for (const std::string& line : SplitRegistryList(registryText)) {
        const TRegistryEntry entry = ParseRegistryLine(line, inForce);
        if (entry.Undefined()) continue;
        inForce = entry.Root;
        if (IsMachineWideRoot(entry.Root)) lines.push_back(line);
    }
    return lines;
}

std::string CurrentUserRegistryRefusal(const std::string& registryText) {
    const std::vector<std::string> lines = MachineWideRegistryLines(registryText);
    if (lines.empty()) return std::string();
    return "Wpis w rejestrze „" + lines.front() +
           "” dotyczy całego komputera, a instalacja jest tylko dla bieżącego użytkownika. Nic nie zostało zmienione.";
}

}  // namespace devudo
