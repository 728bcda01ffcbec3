#pragma once
// The shell's file types under HKEY_CLASSES_ROOT: registering a program for an
// extension and asking which program is registered.
#include <string>

namespace devudo {

// The type key of an extension: its name without any "." and "_auto_file"
// (".lc" gives "lc_auto_file").
std::string FileTypeKeyName(const std::string& extension);

// Writes, in this order, each key opened with full access (created when
// missing), written and closed before the next:
//   <extension>                        = <type key>
//   <type key>                         = description, or extension + " file"
//   <type key>\DefaultIcon             = "<programPath>",0"
//   <type key>\shell                   = open
//   <type key>\shell\open\command      = "<programPath>" "%1"
// A key that cannot be opened or created makes its write throw
// ERegistryException; the entries after it stay unwritten.
void RegisterFileType(const std::string& extension, const std::string& programPath, const std::string& description);

// The program registered by RegisterFileType: the command value of the type
// key without its first character and its last six. "" when the key cannot be
// opened with full access (missing, or no right to write it), the value cannot
// be read or it is shorter than seven characters.
std::string AssociatedProgram(const std::string& extension);

}  // namespace devudo
