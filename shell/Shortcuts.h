#pragma once
// Shell link files (.lnk): a target and its working folder, nothing else.
#include <string>

namespace devudo {

// Writes <special folder of folderCode><linkName with its extension replaced by
// ".lnk"> pointing at target, its working folder being target's folder (without
// the trailing backslash). An existing link of that name is overwritten.
// False when the link cannot be saved, and when the special folder cannot be
// resolved: then nothing is written (never a link relative to the current
// folder). Needs COM initialised on the calling thread.
bool CreateShortcut(int folderCode, const std::string& target, const std::string& linkName);

// The same, written as <folder>\<target's file name with ".lnk">; an empty
// folder writes nothing and gives false.
bool CreateFolderShortcut(const std::string& folder, const std::string& target);

// The working folder a link to target gets: the text before target's last
// backslash ("" when it has none).
std::string ShortcutWorkingFolder(const std::string& target);

}  // namespace devudo
