#include "support/TestFiles.h"

#include <windows.h>

#include <atomic>

#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo::test {

namespace {

bool IsFolder(const devudo::WideString& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void RemoveWideTreeQuietly(const devudo::WideString& path);

// Everything in the folder (path without a trailing backslash), by the names
// Windows gives, whatever their letters.
void RemoveChildrenQuietly(const devudo::WideString& path) {
    WIN32_FIND_DATAW entry;
    const UniqueFindHandle find(FindFirstFileW((path + L"\\*").c_str(), &entry));
    if (!find) return;
    do {
        const devudo::WideString name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const devudo::WideString child = path + L"\\" + name;
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveDirectoryW(child.c_str());  // a link: never entered
        else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveWideTreeQuietly(child);
        else
            DeleteFileW(child.c_str());
    } while (FindNextFileW(find.Get(), &entry));
}

void RemoveWideTreeQuietly(const devudo::WideString& path) {
    RemoveChildrenQuietly(path);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A program started in the folder may still be on its way out.
    for (int attempt = 0; attempt < 50 && !RemoveDirectoryW(path.c_str()) && IsFolder(path); ++attempt) Sleep(40);
}

}  // namespace

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    std::string base = Narrow(temp);
    if (!base.empty() && base.back() != '\\') base += '\\';
    // Tests run side by side: a name another process took is passed over.
    do {
        path_ = base + "devudo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) +
                "-" + std::to_string(++counter) + "\\";
    } while (!CreateDirectoryW(Widen(path_).c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

ScratchDir::~ScratchDir() { RemoveTreeQuietly(path_); }

void RemoveTreeQuietly(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    if (path.size() < 4) return;
    RemoveWideTreeQuietly(Widen(path));
}

}  // namespace devudo::test
