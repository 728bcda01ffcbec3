#pragma once
// Whose installation it is: every user's (the machine's, elevated, as an
// installation always was) or the current user's alone (/CURRENTUSER), which
// asks for no administrator rights and so touches nothing machine-wide: no
// registry line under a root every user shares, no registration in the
// machine's list of installed programs.
#include <string>
#include <vector>

#include "app/core/installer/RegistryLine.h"

namespace devudo {

enum class TInstallScope { AllUsers, CurrentUser };

// Every root but HKEY_CURRENT_USER holds what other users, or the machine, see.
bool IsMachineWideRoot(TRegistryRoot root);

// The lines of a registry list that would write under a machine-wide root, in
// order, each read with the root in force as the installation reads it (a
// line without a root writes under the one before it). Lines the installation
// passes over write nothing and count for none, and so do those into the
// title's own entry in the machine's list of installed programs (the
// designer's "Wersja" and "Wydawca"): a user's installation writes them into
// its own registration (UsersRegistryText).
std::vector<std::string> MachineWideRegistryLines(const std::string& registryText, const std::string& title);

// The text that refuses a current user's installation of the list before
// anything is written, naming its first machine-wide line; "" when every
// line is the user's.
std::string CurrentUserRegistryRefusal(const std::string& registryText, const std::string& title);

// The list as a current user's installation writes it: each line into the
// title's entry in the machine's list of installed programs goes into the
// user's entry instead, its type letter and value as they stand.
std::string UsersRegistryText(const std::string& registryText, const std::string& title);

}  // namespace devudo
