#pragma once
// The shell's modal browse-for-folder dialog.
#include <windows.h>

#include <string>

namespace devudo {

// Shows the dialog owned by owner, with title above its tree. When rootFolder
// names an existing folder the tree is rooted there, so only it and the folders
// below it can be chosen; otherwise the tree starts at the top of the shell
// namespace. Nothing is preselected and only file-system folders can be chosen.
// Returns the chosen folder's full path, or "" when the user cancels; a folder
// whose path has no Windows-1250 form throws EUnrepresentableText naming it.
std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& rootFolder);

}  // namespace devudo
