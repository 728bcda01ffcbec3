#pragma once
// What the builders need from the operating system beyond the C runtime: which
// file a path names (so that an output never replaces one of its own inputs,
// whatever path leads there), a scratch file beside an output and the one-step
// move that puts it in place, and failure reasons in the program's own words.
//
// One implementation per side: common/FileSystem_posix.cpp and
// shell/FileSystem_win.cpp; the Polish texts both use are in FileSystem.cpp.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace devudo {

// A file as the system knows it: device and inode (POSIX), volume serial
// number and file index (Windows). Links are followed.
struct TFileIdentity {
    bool Known = false;  // something exists at the path and could be asked
    uint64_t Volume = 0;
    uint64_t Index = 0;
};
TFileIdentity FileIdentityOf(const std::string& path);
// Both identities are known and name one file.
inline bool IsSameFile(const TFileIdentity& a, const TFileIdentity& b) {
    return a.Known && b.Known && a.Volume == b.Volume && a.Index == b.Index;
}
// Both paths lead to one existing file (another name, a link, "sub/../").
bool IsSameFile(const std::string& first, const std::string& second);

// The folder part of path with its separator ("" for a bare name). Windows
// takes backslash, slash and the drive's colon; POSIX the slash alone.
std::string FolderOfPath(const std::string& path);

// Creates a new empty file of a unique name in the folder of target and
// returns its path; it gets the permissions that target has, or those of a
// new file when target does not exist. Raises EInOutError naming the folder.
std::string CreateScratchFileFor(const std::string& target);

// Puts source in target's place in one step, replacing a file that stands
// there (never leaving target half-written). Raises EInOutError naming target,
// and source is then left where it was.
void MoveIntoPlace(const std::string& source, const std::string& target);

// Deletes a file, ignoring any failure (cleaning up after another error).
void RemoveFileQuietly(const std::string& path);

// Why an operation failed, for a message: the code is errno on POSIX and a
// Windows error code on Windows (the system's message for codes the program
// has no text of its own for).
std::string SystemErrorReason(int code);

// The program's own texts: for an errno value (a number for one it does not
// know) and for the common Windows codes ("" for any other).
std::string ErrnoReason(int code);
std::string CommonWindowsErrorReason(uint32_t code);

// The C runtime's file calls on a path, given the system's own form of it
// (UTF-16 on Windows, whatever the machine's code page; UTF-8 on POSIX). They
// fail as the calls they stand for do, with errno (and on Windows _doserrno).
// fopen:
std::FILE* OpenPathFile(const std::string& path, const char* mode);
// A new file for reading and writing, failing when something stands there:
std::FILE* CreateNewPathFile(const std::string& path);
// stat; false when the path names nothing that can be asked:
struct TPathStatus {
    bool IsFolder = false;
    int64_t Size = 0;
};
bool PathStatus(const std::string& path, TPathStatus& status);

// One entry of a folder. A symbolic link or junction is a Link whatever it
// leads to, so that a walk through a tree never leaves it or loops.
struct TFolderItem {
    enum class TKind { File, Folder, Link, Other };
    std::string Name;
    TKind Kind = TKind::Other;
};
// The entries of folder, "." and ".." left out, in no set order. Raises
// EInOutError naming the folder when it cannot be read, and
// EUnrepresentableText naming an entry's path that has no Windows-1250 form.
std::vector<TFolderItem> ListFolder(const std::string& folder);

// name inside folder, with one separator of the system between them.
std::string PathInFolder(const std::string& folder, const std::string& name);

#ifndef _WIN32
// Paths inside the program are Windows-1250 like every other text; a Linux
// file system names files in UTF-8. Every system call on a path takes
// SystemPath(path); a name the system gives (an argument, a folder listing)
// comes in through PathFromSystem, which raises EUnrepresentableText naming
// it when it has a character Windows-1250 has no form for.
std::string SystemPath(const std::string& path);
std::string PathFromSystem(const std::string& systemPath);
#endif

}  // namespace devudo
