#pragma once
// Support for the tests of the shell routines and the runtime environment:
// small file helpers on the real file system.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace devudo::test {

void WriteTextFile(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadTextFile(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
void MakeFolder(const std::string& path);
DWORD Attributes(const std::string& path);
// The names in a folder that match the pattern, sorted, without "." and "..".
std::vector<std::string> EntriesOf(const std::string& folder, const std::string& pattern = "*");

// Holds a file open without sharing, so that it cannot be deleted.
class LockedFile {
public:
    // Held without any sharing, unless the sharing is given.
    explicit LockedFile(const std::string& path, DWORD sharing = 0);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool Locked() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// ---- The host under Wine ----

// The host's name of a Windows path under Wine; "" elsewhere, and for a name
// with blanks (host programs get their arguments split at blanks).
std::string HostName(const std::string& windowsPath);
// Runs a host program under Wine and waits until done() holds.
bool RunHostProgram(const std::string& commandLine, const std::function<bool()>& done);
// A host symbolic link to a folder; false when links cannot be made here.
bool MakeFolderLink(const std::string& link, const std::string& target);
// Wine can neither remove such a link nor see through it to delete it.
void RemoveFolderLinkOnHost(const std::string& link);

// A drive letter for a folder (a Windows path, or a host path starting with
// "/"), made as Wine makes its drives: a link in the prefix's dosdevices
// folder, removed when the object goes. Letter() is 0 when no drive could be
// made.
class ScratchDrive {
public:
    explicit ScratchDrive(const std::string& folder);
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;
    char Letter() const { return letter_; }
    std::string Root() const { return std::string(1, letter_) + ":\\"; }

private:
    std::string hostDrive_;
    char letter_ = 0;
};

// This process's current folder set to folder while the object lives.
class InFolder {
public:
    explicit InFolder(const std::string& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::string saved_;
};

}  // namespace devudo::test
