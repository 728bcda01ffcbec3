#pragma once
// Definition sets: an installer definition kept on disk as seven files that
// share one base name and differ in their extension.
//
//   .bt   list: "tytul=" + title, "baner=" + banner path, "masterroot=" + master root
//   .lc   text: the licence path, bare bytes, no line break (empty without licence)
//   .fs   list: one source path per line; the first line carries "=" + shortcut
//         name behind its path when the name is not empty
//   .fsc  list: the marked entries' paths, in list order
//   .rg   list: the registry rows, one key=name=value line each
//   .km   text: the install commands, byte for byte
//   .de   text: the uninstall commands, byte for byte
//
// List members are written with CR LF after every line (an empty list is an
// empty file) and read with the list rule of SplitLines (CR LF, lone CR or lone
// LF end a line, a zero byte ends the text, a final break adds no empty line).
// Text members are written and read whole. All bytes are the ANSI code page's;
// nothing is converted.
//
// Failures of the file layer (a member that cannot be read, created or
// written) propagate as EInOutError. Every operation works member by member in
// a fixed order, so when one fails the members before it have been written, or
// have been applied to the definition, and the members after it have not.
#include <functional>
#include <string>

#include "app/core/designer/Definition.h"

namespace devudo {

// Member extensions.
constexpr const char* kTitleMemberExt = ".bt";
constexpr const char* kLicenceMemberExt = ".lc";
constexpr const char* kFilesMemberExt = ".fs";
constexpr const char* kMarksMemberExt = ".fsc";
constexpr const char* kRegistryMemberExt = ".rg";
constexpr const char* kCommandsMemberExt = ".km";
constexpr const char* kUninstallMemberExt = ".de";

// All seven, in the order in which a set is saved and loaded.
constexpr const char* kDefinitionMemberExts[] = {kTitleMemberExt,    kLicenceMemberExt,  kFilesMemberExt,
                                                 kMarksMemberExt,    kRegistryMemberExt, kCommandsMemberExt,
                                                 kUninstallMemberExt};

// The member of the set around path: its extension (the last "." of the
// file-name part and what follows) replaced by memberExt. From C:\D\wersja 1.5
// the .bt member is C:\D\wersja 1.bt; a name without a dot gets memberExt added.
std::string DefinitionMemberPath(const std::string& path, const std::string& memberExt);

// Writes all seven members of the set around path, in save order, each created
// or replaced.
void SaveDefinitionSet(const std::string& path, const TDefinition& definition);

// What a load tells the window beyond the fields themselves.
struct TDefinitionLoadResult {
    // The .bt member was there and its banner path names an existing file,
    // which the window loads as the banner picture.
    bool BannerFileExists = false;
};

// Called during a load, right after the .bt member was applied and before the
// next member is read, with a banner path that names an existing file. An
// exception from it (a file that is no bitmap) ends the load there, as any
// member error does.
using TBannerLoader = std::function<void(const std::string& bannerPath)>;

// Turns a banner, licence, file or mark path as the set stores it into the one
// the caller works with (the designer: absolute from the set's folder, see
// SetPaths.h). Empty: the paths stay as stored.
using TSetPathReader = std::function<std::string(const std::string& storedPath)>;

// Loads the set around path into definition, member by member; a missing member
// is no error:
//   .bt   title and banner cleared; when present: title, banner and master root
//         from the lines "tytul=", "baner=", "masterroot=" (name before the first
//         "=", letter case ignored, the first such line wins, a missing name gives
//         an empty value; lines without "=" name nothing). When missing the master
//         root keeps its value.
//   .lc   licence path cleared, then the whole member.
//   .fs   files and shortcut name cleared, then one unmarked entry per line; the
//         shortcut name is the text between the first and second "=" of the first
//         line, and the first entry keeps only the text before its first "=".
//   .fsc  each line marks the first entry with the same path, letter case ignored
//         by the code page's rules; lines without such an entry are ignored.
//   .rg   rows cleared, then one row per line.
//   .km   install commands cleared, then the whole member.
//   .de   uninstall commands cleared, then the whole member.
// The definition holds every member applied so far also when a member fails.
// readPath turns each path read before it is tested, applied or compared.
TDefinitionLoadResult LoadDefinitionSet(const std::string& path, TDefinition& definition,
                                        const TBannerLoader& loadBanner = {}, const TSetPathReader& readPath = {});

// Merges the set around path into definition ("Dołącz następne"):
//   .fs   lines appended as unmarked entries; the first line without its "=" part
//         (the text before its first "="), the others unchanged. The shortcut
//         name stays.
//   .fsc  each line marks the first entry of the whole list with the same path,
//         letter case ignored, which may be an entry from before the merge.
//   .rg   rows appended.
//   .km   each line appended to the install commands with AppendTextLine.
// The set's .bt, .lc and .de are not read. readPath turns the .fs and .fsc
// paths as it does for a load.
void MergeDefinitionSet(const std::string& path, TDefinition& definition, const TSetPathReader& readPath = {});

// Adds line to a multi-line text as its new last line, the way a memo control
// does it. A text that is empty or ends in a line break (CR or LF) gets the line
// followed by CR LF; any other text gets CR LF and then the line, so a text
// without a final break keeps having none.
//   ""        + "b" -> "b\r\n"
//   "a\r\n"   + "b" -> "a\r\nb\r\n"
//   "a"       + "b" -> "a\r\nb"
std::string AppendTextLine(const std::string& text, const std::string& line);

// Loads a registry list alone: when the file at path exists, the rows are
// replaced by its lines and the result is true. When it does not, the rows stay
// as they are and the result is false; the caller shows MissingFileMessage.
bool LoadRegistryList(const std::string& path, TDefinition& definition);

// "Plik " + path + " nie istnieje".
std::string MissingFileMessage(const std::string& path);

}  // namespace devudo
