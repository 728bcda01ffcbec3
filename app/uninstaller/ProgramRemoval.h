#pragma once
// Taking the running uninstaller's own file away, so that its folder can go.
//
// A running program's file cannot be deleted, but it can be renamed: it is
// moved into the temporary folder at once, and deleted from there by a hidden
// command processor of the system, which waits for this process to end (the
// end of a pipe that only this process holds) and then deletes the file.
#include <string>

namespace devudo {

// True when the file is no longer at path: deleted outright (a file that is
// not running), or moved away and handed to the deleter. False when it stays.
bool RemoveProgramFile(const std::string& path);

// A process's current folder cannot be removed: when it is folder or lies
// inside it, the process moves to the temporary folder.
void LeaveFolderIfCurrent(const std::string& folder);

}  // namespace devudo
