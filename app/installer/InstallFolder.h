#pragma once
// The installation folder: what the installer proposes, its creation, and the
// text that reports a folder that cannot be made. Shared by the wizard and the
// silent mode.
#include <string>

namespace devudo {

// The system's program-files folder ("C:\Program Files" when the system
// does not name one but it exists); empty when there is none.
std::string ProposedInstallFolder();

// The folder as a full path: a relative one (typed in the wizard or given as
// /D=) is taken from the current folder now, so that the record and the
// registration never depend on where the uninstaller is started from.
std::string AbsoluteFolder(const std::string& folder);

// The chosen folder exists afterwards: it is created (one level) when it is
// missing. False when it cannot be.
bool EnsureChosenFolder(const std::string& folder);

// Another product's uninstaller stands in the installation folder (chosen
// folder + master root): the text that stops the installation before anything
// is written, naming that product, or the file when it is no readable
// uninstaller at all; empty when the folder holds none, or one of a product
// with this title (a reinstallation).
std::string OtherProductText(const std::string& chosenFolder, const std::string& masterRoot, const std::string& title);

// "Nie mogę utworzyć folderu " + path.
std::string FolderNotCreatedText(const std::string& path);

}  // namespace devudo
