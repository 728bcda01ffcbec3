#include "support/TestFiles.h"

#include <windows.h>

#include <atomic>

#include "shell/WinHandles.h"

namespace devudo::test {

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Everything in the folder (path without a trailing backslash).
void RemoveChildrenQuietly(const std::string& path) {
    WIN32_FIND_DATAA entry;
    const UniqueFindHandle find(FindFirstFileA((path + "\\*").c_str(), &entry));
    if (!find) return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        const std::string child = path + "\\" + name;
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveDirectoryA(child.c_str());  // a link: never entered
        else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTreeQuietly(child);
        else
            DeleteFileA(child.c_str());
    } while (FindNextFileA(find.Get(), &entry));
}

}  // namespace

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof(temp), temp);
    std::string base = temp;
    if (!base.empty() && base.back() != '\\') base += '\\';
    // Tests run side by side: a name another process took is passed over.
    do {
        path_ = base + "devudo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) +
                "-" + std::to_string(++counter) + "\\";
    } while (!CreateDirectoryA(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

ScratchDir::~ScratchDir() { RemoveTreeQuietly(path_); }

void RemoveTreeQuietly(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    if (path.size() < 4) return;
    RemoveChildrenQuietly(path);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A program started in the folder may still be on its way out.
    for (int attempt = 0; attempt < 50 && !RemoveDirectoryA(path.c_str()) && IsFolder(path); ++attempt) Sleep(40);
}

}  // namespace devudo::test
