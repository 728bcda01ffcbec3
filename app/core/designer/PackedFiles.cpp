/*
 * Turns the definition's list into the files a build packs. A plain entry passes through under the
 * last part of its path. A folder entry is walked recursively, its files gathered with their paths
 * below the folder, sorted, then prefixed with the folder's own name. PackedTotals runs the same
 * expansion one entry at a time, counting files and adding up their current sizes, so a folder
 * that cannot be read affects only its own entry.
 */
#include "app/core/designer/PackedFiles.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "common/Errors.h"
#include "common/FileSystem.h"

namespace devudo {

namespace {

// Drops one trailing separator only, so "C:\src\plugins\" gives "C:\src\plugins".
std::string WithoutFinalSeparator(const std::string& path) {
    return IsFolderEntry(path) ? path.substr(0, path.size() - 1) : path;
}

// (path below the listed folder, source) of every file under folder.
using TTreeFiles = std::vector<std::pair<std::string, std::string>>;

// Walks depth-first and joins stored names with a backslash whatever separator the source used. An
// entry that is neither file nor folder goes to skipped, when set, and is dropped, so links are
// never followed. An empty folder adds nothing.
void CollectTree(const std::string& folder, const std::string& below, TTreeFiles& files,
                 const TSkippedEntry& skipped) {
    for (const TFolderItem& item : ListFolder(folder)) {
        const std::string source = PathInFolder(folder, item.Name);
        const std::string stored = below.empty() ? item.Name : below + "\\" + item.Name;
        switch (item.Kind) {
            case TFolderItem::TKind::File: files.emplace_back(stored, source); break;
            case TFolderItem::TKind::Folder: CollectTree(source, stored, files, skipped); break;
            default:
                if (skipped) skipped(source);
        }
    }
}

void AddFolder(const std::string& entry, std::vector<TPackedFile>& packed, const TSkippedEntry& skipped) {
    const std::string folder = WithoutFinalSeparator(entry);
    // "C:\" gives "C:" here and then an empty name (the cut falls after the colon), so a bare
    // drive is refused as a missing folder.
    const std::string name = StoredFileName(folder);
    TPathStatus status;
    if (name.empty() || !PathStatus(folder, status) || !status.IsFolder)
        throw EInOutError("Folder \"" + entry + "\" nie istnieje", 0, entry, "folder nie istnieje");
    TTreeFiles files;
    CollectTree(folder, std::string(), files, skipped);
    // The listing's order is the file system's; the package's is the bytes'.
    std::sort(files.begin(), files.end());
    // Every file of a folder is unmarked and stored as the folder's name, a backslash and its path
    // below, e.g. "plugins\x\b.dll".
    for (auto& [stored, source] : files) packed.push_back({std::move(source), name + "\\" + stored, false});
}

}  // namespace

bool IsFolderEntry(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

// "C:\a\b.txt" gives "b.txt", "D:x.txt" gives "x.txt" and "plugins\" gives "plugins".
std::string StoredFileName(const std::string& path) {
    const std::string body = WithoutFinalSeparator(path);
    const std::string::size_type cut = body.find_last_of("\\/:");
    return cut == std::string::npos ? body : body.substr(cut + 1);
}

std::vector<TPackedFile> PackedFiles(const std::vector<TFileEntry>& entries, const TSkippedEntry& skipped) {
    std::vector<TPackedFile> packed;
    // Only a lower bound, since a folder entry can add many files.
    packed.reserve(entries.size());
    for (const TFileEntry& entry : entries) {
        if (IsFolderEntry(entry.Path))
            AddFolder(entry.Path, packed, skipped);
        else
            packed.push_back({entry.Path, StoredFileName(entry.Path), entry.Marked});
    }
    return packed;
}

TPackedTotals PackedTotals(const std::vector<TFileEntry>& entries) {
    TPackedTotals totals;
    for (const TFileEntry& entry : entries) {
        std::vector<TPackedFile> files;
        try {
            // Expanding the entry alone, with no skipped listener, lets one failing folder be
            // caught without losing the counts of the others.
            files = PackedFiles({entry});
        } catch (const Exception&) {
            // A folder that cannot be read counts as the one entry it is listed as.
            ++totals.Files;
            continue;
        }
        for (const TPackedFile& file : files) {
            TPathStatus status;
            // A file that has vanished or is now a folder still counts but adds no bytes.
            if (PathStatus(file.SourcePath, status) && !status.IsFolder) totals.Bytes += status.Size;
        }
        // Adds in 64 bits and caps at INT_MAX so a huge tree cannot overflow the int count.
        totals.Files = static_cast<int>(std::min<int64_t>(int64_t(totals.Files) + files.size(), INT_MAX));
    }
    return totals;
}

}  // namespace devudo
