#pragma once
// Taking the running uninstaller's own file away, so that its folder can go.
//
// A running program's file cannot be deleted, but it can be renamed on its
// volume: it is moved into a folder made new for it under a random name (in
// the temporary folder, or at the root of the program's own volume when the
// temporary folder lies on another), and deleted from there by a hidden
// command processor of the system, which waits for this process to end (the
// end of a pipe that only this process holds), then deletes the file and the
// folder. Deletion at the next start of Windows is asked for as well, for a
// file that is still mapped when the command processor gives up.
#include <string>

namespace devudo {

// True when the file is no longer at path: deleted outright (a file that is
// not running), or moved away and handed to the deleter. False when it stays
// (then it is deleted at the next start of Windows, where the rights allow).
bool RemoveProgramFile(const std::string& path);

// A process's current folder cannot be removed: when it is folder or lies
// inside it, the process moves to the temporary folder.
void LeaveFolderIfCurrent(const std::string& folder);

}  // namespace devudo
