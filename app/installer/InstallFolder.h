#pragma once
// The installation folder: what the installer proposes, its creation, and the
// text that reports a folder that cannot be made. Shared by the wizard and the
// silent mode.
#include <string>

namespace devudo {

// The system's program-files folder ("C:\Program Files" when the system
// does not name one but it exists); empty when there is none.
std::string ProposedInstallFolder();

// The chosen folder exists afterwards: it is created (one level) when it is
// missing. False when it cannot be.
bool EnsureChosenFolder(const std::string& folder);

// "Nie mogę utworzyć folderu " + path.
std::string FolderNotCreatedText(const std::string& path);

}  // namespace devudo
