/*
 * Reads and writes the seven member files of a definition set, converting between their stored
 * lines and a TDefinition. Saving flattens the file entries into the .fs list plus a separate .fsc
 * list of marked paths, and folds the shortcut name into the first .fs line. Loading and merging
 * undo this by splitting the first line at "=" and re-marking entries by a case-insensitive path
 * match. Every member is located through DefinitionMemberPath, and each stored path passes through
 * the optional TSetPathReader before it is used.
 */
#include "app/core/designer/DefinitionSet.h"

#include <vector>

#include "common/AnsiCase.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "common/TextUtils.h"

namespace devudo {

namespace {

// These names are written exactly as spelled on save, and matched with letter case ignored on
// load.
const char* const kTitleName = "tytul";
const char* const kBannerName = "baner";
const char* const kMasterRootName = "masterroot";

// A member's content when it exists; false when it is missing (a folder of that
// name counts as missing).
bool ReadMember(const std::string& path, const std::string& memberExt, std::string& content) {
    std::string memberPath = DefinitionMemberPath(path, memberExt);
    if (!FileExists(memberPath)) return false;
    content = FileToString(memberPath);
    return true;
}

bool ReadListMember(const std::string& path, const std::string& memberExt, std::vector<std::string>& lines) {
    std::string content;
    if (!ReadMember(path, memberExt, content)) return false;
    lines = SplitLines(content);
    return true;
}

void WriteMember(const std::string& path, const std::string& memberExt, const std::string& content) {
    StringToFile(content, DefinitionMemberPath(path, memberExt));
}

// The value of the first "name=value" line whose name matches, letter case
// ignored; empty when no line has that name.
std::string ValueByName(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& line : lines) {
        std::string::size_type eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the text before the first "=" is compared, so "baner=C:\a=b.bmp" gives the value
        // "C:\a=b.bmp".
        if (AnsiSameText(line.substr(0, eq), name)) return line.substr(eq + 1);
    }
    return std::string();
}

// Marks, for each line, the first entry with the same path (letter case ignored).
void ApplyMarks(const std::vector<std::string>& lines, std::vector<TFileEntry>& files) {
    for (const std::string& line : lines) {
        // The break limits each line to one entry: with entries "a.exe" and "A.EXE" and two mark
        // lines "a.exe", both lines mark the first entry and the second is never marked.
        for (TFileEntry& entry : files) {
            if (AnsiSameText(entry.Path, line)) {
                entry.Marked = true;
                break;
            }
        }
    }
}

// Cuts a .fs line at its first "=", giving "prog.exe" from "prog.exe=Vostrel"; only the first line
// of the list is cut this way.
std::string FirstEqualsField(const std::string& line) { return GetToken(1, line, '='); }

std::string ReadPath(const TSetPathReader& readPath, const std::string& stored) {
    return readPath ? readPath(stored) : stored;
}

void ReadPaths(const TSetPathReader& readPath, std::vector<std::string>& lines) {
    for (std::string& line : lines) line = ReadPath(readPath, line);
}

}  // namespace

std::string DefinitionMemberPath(const std::string& path, const std::string& memberExt) {
    return ChangeFileExt(path, memberExt);
}

void SaveDefinitionSet(const std::string& path, const TDefinition& definition) {
    // All three lines are written even when their values are empty, so a reload finds each name.
    WriteMember(path, kTitleMemberExt,
                JoinLinesCrLf({std::string(kTitleName) + "=" + definition.Title,
                               std::string(kBannerName) + "=" + definition.BannerPath,
                               std::string(kMasterRootName) + "=" + definition.MasterRoot}));

    WriteMember(path, kLicenceMemberExt, definition.LicencePath);

    std::vector<std::string> paths;
    std::vector<std::string> marked;
    for (const TFileEntry& entry : definition.Files) {
        paths.push_back(entry.Path);
        if (entry.Marked) marked.push_back(entry.Path);
    }
    // The shortcut name rides on the first path: files "a.exe" and "b.dll" with name "Vostrel" are
    // written as "a.exe=Vostrel" and "b.dll". With no files the name is not stored at all and
    // loads back empty.
    if (!paths.empty() && !definition.ShortcutName.empty()) paths.front() += "=" + definition.ShortcutName;
    WriteMember(path, kFilesMemberExt, JoinLinesCrLf(paths));
    // Marks are stored by path, not by position, so two entries with the same path cannot be
    // marked independently.
    WriteMember(path, kMarksMemberExt, JoinLinesCrLf(marked));

    std::vector<std::string> rows;
    for (const TRegistryRow& row : definition.RegistryRows) rows.push_back(row.Line);
    WriteMember(path, kRegistryMemberExt, JoinLinesCrLf(rows));

    WriteMember(path, kCommandsMemberExt, definition.Commands);
    WriteMember(path, kUninstallMemberExt, definition.UninstallCommands);
}

TDefinitionLoadResult LoadDefinitionSet(const std::string& path, TDefinition& definition,
                                        const TBannerLoader& loadBanner, const TSetPathReader& readPath) {
    TDefinitionLoadResult result;
    std::vector<std::string> lines;
    std::string text;

    definition.Title.clear();
    definition.BannerPath.clear();
    if (ReadListMember(path, kTitleMemberExt, lines)) {
        definition.Title = ValueByName(lines, kTitleName);
        definition.BannerPath = ReadPath(readPath, ValueByName(lines, kBannerName));
        definition.MasterRoot = ValueByName(lines, kMasterRootName);
        result.BannerFileExists = FileExists(definition.BannerPath);
        // loadBanner runs before the licence is cleared, so an exception from it leaves the
        // licence, the files and every later field as they were before the load.
        if (result.BannerFileExists && loadBanner) loadBanner(definition.BannerPath);
    }

    definition.LicencePath.clear();
    if (ReadMember(path, kLicenceMemberExt, text)) definition.LicencePath = ReadPath(readPath, text);

    definition.Files.clear();
    definition.ShortcutName.clear();
    if (ReadListMember(path, kFilesMemberExt, lines)) {
        for (const std::string& line : lines) definition.Files.push_back(TFileEntry{line, false});
        if (!definition.Files.empty()) {
            std::string& first = definition.Files.front().Path;
            // The name is taken from the raw first line before its path is cut and before readPath
            // runs: "a.exe=Vostrel" gives the name "Vostrel" and the path "a.exe".
            definition.ShortcutName = GetToken(2, first, '=');
            first = FirstEqualsField(first);
        }
        // Paths are turned only after the split, so the reader never sees the shortcut name.
        for (TFileEntry& entry : definition.Files) entry.Path = ReadPath(readPath, entry.Path);
    }

    // Files were rebuilt unmarked above, so only the .fsc lines decide the marks. Both sides have
    // been turned by readPath before they are compared.
    if (ReadListMember(path, kMarksMemberExt, lines)) {
        ReadPaths(readPath, lines);
        ApplyMarks(lines, definition.Files);
    }

    definition.RegistryRows.clear();
    if (ReadListMember(path, kRegistryMemberExt, lines)) {
        for (const std::string& line : lines) definition.RegistryRows.push_back(TRegistryRow{line});
    }

    definition.Commands.clear();
    if (ReadMember(path, kCommandsMemberExt, text)) definition.Commands = text;

    definition.UninstallCommands.clear();
    if (ReadMember(path, kUninstallMemberExt, text)) definition.UninstallCommands = text;

    return result;
}

void MergeDefinitionSet(const std::string& path, TDefinition& definition, const TSetPathReader& readPath) {
    std::vector<std::string> lines;

    if (ReadListMember(path, kFilesMemberExt, lines)) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Unlike a load, the shortcut name on the merged first line is dropped, and existing
            // entries keep their places ahead of the new ones.
            const std::string stored = i == 0 ? FirstEqualsField(lines[i]) : lines[i];
            definition.Files.push_back(TFileEntry{ReadPath(readPath, stored), false});
        }
    }

    if (ReadListMember(path, kMarksMemberExt, lines)) {
        ReadPaths(readPath, lines);
        ApplyMarks(lines, definition.Files);
    }

    if (ReadListMember(path, kRegistryMemberExt, lines)) {
        for (const std::string& line : lines) definition.RegistryRows.push_back(TRegistryRow{line});
    }

    if (ReadListMember(path, kCommandsMemberExt, lines)) {
        // Lines are appended one at a time: text "a" plus lines x and y gives "a\r\nx\r\ny", while
        // empty text gives "x\r\ny\r\n".
        for (const std::string& line : lines) definition.Commands = AppendTextLine(definition.Commands, line);
    }
}

std::string AppendTextLine(const std::string& text, const std::string& line) {
    if (text.empty() || text.back() == '\r' || text.back() == '\n') return text + line + "\r\n";
    return text + "\r\n" + line;
}

bool LoadRegistryList(const std::string& path, TDefinition& definition) {
    if (!FileExists(path)) return false;
    std::vector<std::string> lines = SplitLines(FileToString(path));
    definition.RegistryRows.clear();
    for (const std::string& line : lines) definition.RegistryRows.push_back(TRegistryRow{line});
    return true;
}

std::string MissingFileMessage(const std::string& path) { return "Plik " + path + " nie istnieje"; }

}  // namespace devudo
