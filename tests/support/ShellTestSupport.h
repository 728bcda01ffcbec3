#pragma once
// Support for the tests of the shell routines and the runtime environment:
// small file helpers on the real file system.
#include <windows.h>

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
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool Locked() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace devudo::test
