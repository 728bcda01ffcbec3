#pragma once
// The installation folder: what the installer proposes, its creation, and the
// text that reports a folder that cannot be made. Shared by the wizard and the
// silent mode.
#include <string>

#include "app/core/installer/RegistryScope.h"

namespace devudo {

class TPayload;

// For every user, the system's program-files folder ("C:\Program Files" when
// the system does not name one but it exists); for the current user, the
// user's own programs folder (%LOCALAPPDATA%\Programs). Empty when there is
// none.
std::string ProposedInstallFolder(TInstallScope scope = TInstallScope::AllUsers);

// The special folders an installation uses, each with its trailing backslash
// (empty when the system names none or the run does not need it).
struct TSpecialFolders {
    std::string System;    // replaces "<system32>"
    std::string Desktop;   // only when a desktop shortcut is made
    std::string Programs;  // only when a Start-menu folder is made
};

// Looks them up before anything is written: a folder whose path has no
// Windows-1250 form throws EUnrepresentableText naming it, so that the
// installation is refused before its first write.
TSpecialFolders LookUpSpecialFolders(bool desktopShortcut, bool startMenuFolder);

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

// The classic path limits the installer's calls and the uninstaller's
// record work within: a file's path (MAX_PATH without its terminating zero)
// and a folder's, which leaves room for an 8.3 file name inside it.
constexpr size_t kMaxFilePathLength = 259;
constexpr size_t kMaxFolderPathLength = 247;

// The installation folder (with its trailing backslash) too long for these
// limits, itself, with the longest folder the package's files lie in below it
// ("doc\pl", "" for none) or with the longest of the package's file paths or
// the uninstaller's name in it: the text that stops the installation before
// anything is written, naming the path and the limit; empty when everything fits.
std::string PathTooLongText(const std::string& installationFolder, const std::string& longestFileName,
                            const std::string& longestSubfolder);

// What stops an installation of the payload's package into the chosen folder
// before anything is written: a path too long (PathTooLongText) or another
// product there (OtherProductText); empty when the folder may be used.
std::string FolderRefusalText(const std::string& chosenFolder, const std::string& masterRoot, const std::string& title,
                              const TPayload& payload);

// What stops a current user's installation of the payload's package before
// anything is written: a registry line under a machine-wide root
// (CurrentUserRegistryRefusal); empty for every user's installation, or when
// the package cannot be read (the whole-package check names the damage).
std::string ScopeRefusalText(TInstallScope scope, const std::string& title, const TPayload& payload);

// "Nie mogę utworzyć folderu " + path.
std::string FolderNotCreatedText(const std::string& path);

}  // namespace devudo
