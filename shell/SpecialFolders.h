#pragma once
// The shell's special folders (desktop, Start-menu programs, application data,
// system, program files) as paths that end in a backslash.
#include <cstdint>
#include <string>
#include "shell/WideText.h"
#include <string_view>

namespace devudo {

// Looks up the folder of a folder code, the shell's CSIDL number from
// <shlobj.h> (the program uses CSIDL_DESKTOP, CSIDL_PROGRAMS, CSIDL_APPDATA,
// CSIDL_SYSTEM and CSIDL_PROGRAM_FILES).
// Status 0: path is the folder's full file-system path with one trailing
// backslash. Otherwise path is empty and the status is the shell's own error
// code, or E_UNEXPECTED when the folder has no file-system path. Shows nothing.
// A folder Windows-1250 has no form for (a desktop under a user name in
// Cyrillic letters) throws EUnrepresentableText naming it: nothing is ever
// written to it under another name.
int32_t GetSpecialFolder(int folderCode, std::string& path);

// The path alone (empty on failure), for callers that do not look at the
// status; throws as GetSpecialFolder does.
std::string SpecialFolderPath(int folderCode);

// For the program's own working data only (the designer's settings folder),
// never for what an installer records: a folder without a Windows-1250 form
// is given in its short form when its volume keeps one (see PathNames.h);
// "" on failure.
std::string SpecialFolderPathOrShortForm(int folderCode);

// The folder as the system gave it, in the form GetSpecialFolder hands out;
// throws EUnrepresentableText as that does.
std::string SpecialFolderFromSystem(WideStringView folder);

}  // namespace devudo
