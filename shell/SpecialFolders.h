#pragma once
// The shell's special folders (desktop, Start-menu programs, application data,
// system, program files) as paths that end in a backslash.
#include <cstdint>
#include <string>

namespace devudo {

// Looks up the folder of a folder code, the shell's CSIDL number from
// <shlobj.h> (the program uses CSIDL_DESKTOP, CSIDL_PROGRAMS, CSIDL_APPDATA,
// CSIDL_SYSTEM and CSIDL_PROGRAM_FILES).
// Status 0: path is the folder's full file-system path with one trailing
// backslash. Otherwise path is empty and the status is the shell's own error
// code, or E_UNEXPECTED when the folder has no file-system path. Shows nothing.
int32_t GetSpecialFolder(int folderCode, std::string& path);

// The path alone (empty on failure), for callers that do not look at the status.
std::string SpecialFolderPath(int folderCode);

}  // namespace devudo
