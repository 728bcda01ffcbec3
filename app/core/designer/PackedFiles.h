#pragma once
// The files a build packs, as the definition's list names them. A list entry
// is a file, or a folder when its path ends with a separator: then every file
// under it is packed under a subfolder of the folder's own name, keeping its
// path below it ("C:\src\plugins\" gives "plugins\a.dll",
// "plugins\x\b.dll"), in the byte order of those paths, so that the same
// tree always gives the same installer. Empty folders are not carried, and a
// link or junction inside is never followed: a tree cannot pull in files from
// elsewhere or loop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/designer/Definition.h"

namespace devudo {

struct TPackedFile {
    std::string SourcePath;
    std::string StoredName;  // the path below the installation folder, backslashes between its parts
    bool Marked = false;     // a Start-menu entry: only a listed file, never one of a folder
};

// The entry names a folder: its path ends with a backslash (or a slash, as a
// set written on Linux may separate folders).
bool IsFolderEntry(const std::string& path);

// The name a listed file is stored under: the text after its last backslash,
// slash or colon. For a folder entry, the folder's own name.
std::string StoredFileName(const std::string& path);

// Hears of every entry of a folder that is not packed (a link, a junction, a
// device), by its path.
using TSkippedEntry = std::function<void(const std::string& path)>;

// The files of the list in package order: each listed file, each folder's
// files in its place. A folder that cannot be read raises the file layer's
// error naming it; one that is missing or a file, EInOutError saying so.
std::vector<TPackedFile> PackedFiles(const std::vector<TFileEntry>& entries, const TSkippedEntry& skipped = {});

// How many files the list packs and their bytes as they stand now. A file or
// folder that cannot be read counts nothing (the build itself reports it).
struct TPackedTotals {
    int Files = 0;
    int64_t Bytes = 0;
};
TPackedTotals PackedTotals(const std::vector<TFileEntry>& entries);

}  // namespace devudo
