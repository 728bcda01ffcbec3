#pragma once
// Deleting files and folder trees, emptying folders and copying files.
#include <string>

namespace devudo {

// A missing file counts as deleted (true). Otherwise read-only, hidden and
// system flags are cleared first; false when that fails (nothing is deleted)
// or when the delete fails. Never throws, shows nothing.
bool ForceDeleteFile(const std::string& path);

// Deletes the folder with everything in it, showing nothing. Trailing blanks,
// then trailing backslashes are stripped first. Stops at the first entry that
// cannot be removed: what is already gone stays gone, that entry's folder and
// every folder above it stay, the result is false. A missing folder gives
// false. A folder link (junction, symbolic link) inside the tree is removed as
// a link; what it points at is never entered.
// A path that is empty or a bare drive ("C:") after stripping is refused:
// false, nothing touched.
bool DeleteTree(const std::string& folder);

// What EmptyFolder got done. The name of the first file that could not be
// deleted is kept for the caller to tell the user; a subfolder that could not
// be removed leaves it empty.
struct FolderEmptying {
    bool emptied = false;
    std::string undeletableFile;
};

// Deletes every file and subfolder inside the folder and keeps the folder
// itself, showing nothing; the path is stripped as for DeleteTree and the same
// paths are refused. A missing folder counts as emptied. The first file or
// subfolder that cannot be deleted ends the work; the rest stays.
FolderEmptying EmptyFolder(const std::string& folder);

// Copies source to target, showing nothing. With overwrite false an existing
// target is left as it is and the result is true at once. A missing source
// throws EInOutError "Plik nie istnieje: <source>" naming it, before anything
// is touched. An existing target's read-only, hidden and system flags are
// cleared before it is replaced; false when that or the copy fails.
bool CopyFileTo(const std::string& source, const std::string& target, bool overwrite);

// The path DeleteTree and EmptyFolder work on: trailing blanks, then trailing
// backslashes removed.
std::string StripFolderPath(const std::string& folder);

// Whether the folder (a trailing backslash is accepted) holds no entry; false
// for a folder that cannot be read.
bool IsFolderEmpty(const std::string& folder);

// The full path of this process's program file, in its long form; its short
// form when the long one has no Windows-1250 form (a folder named in Cyrillic
// letters). Throws EUnrepresentableText naming it when neither has one.
std::string ProgramFilePath();

// Whether two existing folders are one, however each is named (another drive
// letter for the same disk, a short name): compared by volume and file index.
bool IsSameFolder(const std::string& first, const std::string& second);

}  // namespace devudo
