#include "app/installer/UnpackFolder.h"

#include <windows.h>

#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

const char* const kNamePrefix = "~devudo-";
const char* const kNameSuffix = ".tmp";
// Made in each scratch folder with it: a folder named like ours without it is
// someone else's, and nothing in it is touched.
const char* const kMarkerName = "devudo.scratch";

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// The decimal number between prefix and suffix that make up the whole name.
bool NumberBetween(const std::string& name, const std::string& prefix, const std::string& suffix,
                   unsigned long& number) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long value = std::stoull(digits);
    if (value > 0xFFFFFFFFull) return false;
    number = static_cast<unsigned long>(value);
    return true;
}

// Our own number names no folder of ours yet: one that bears it is a dead
// run's whose number the system has given to this process.
bool ProcessIsRunning(unsigned long processId) {
    if (processId == GetCurrentProcessId()) return false;
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // Another user's process is not ours to open, but it runs.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// The unpacked files (their index and ".tmp") and the marker, then the folder
// when nothing else is left in it: whatever else someone put there stays. A
// link is never followed, nor removed.
void RemoveUnpackedFiles(const std::string& folder) {
    {
        WIN32_FIND_DATAW found;
        UniqueFindHandle search(FindFirstFileW(Widen(folder + "*.tmp").c_str(), &found));
        if (search) {
            do {
                unsigned long index = 0;
                // A name with no Windows-1250 form is none of ours.
                std::string name;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsLink(found.dwFileAttributes) &&
                    TryNarrow(found.cFileName, name) && NumberBetween(name, "", kNameSuffix, index)) {
                    DeleteFileW(Widen(folder + name).c_str());
                }
            } while (FindNextFileW(search.Get(), &found));
        }
    }
    DeleteFileW(Widen(folder + kMarkerName).c_str());
}

bool HasMarker(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(Widen(folder + kMarkerName).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsLink(attributes);
}

// A dead run's folder, held open so that nobody puts a link in its place
// while its files go: only a real folder that carries the marker.
void RemoveAbandonedFolder(const std::string& folder) {
    {
        UniqueHandle held(CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
        BY_HANDLE_FILE_INFORMATION information{};
        if (!held || !GetFileInformationByHandle(held.Get(), &information) || IsLink(information.dwFileAttributes))
            return;
        if (!HasMarker(folder)) return;
        RemoveUnpackedFiles(folder);
    }
    RemoveDirectoryW(Widen(folder).c_str());
}

}  // namespace

std::string DeepestExistingFolder(const std::string& folder) {
    std::string path = IncludeTrailingBackslash(folder);
    while (!path.empty()) {
        if (FolderExists(path)) return path;
        // One level up: the name before the trailing backslash goes.
        const size_t cut = path.find_last_of("\\/", path.size() - 2);
        if (cut == std::string::npos || path.size() < 2) break;
        path.erase(cut + 1);
    }
    return std::string();
}

TUnpackFolder::TUnpackFolder(const std::string& installationFolder) {
    const std::string parent = DeepestExistingFolder(installationFolder);
    if (parent.empty()) return;
    // What a run that was killed or lost its power left here goes first.
    RemoveAbandonedUnpackFolders(parent);
    // Named by the process: an older folder of the same name (a run that was
    // killed) is never taken over.
    const std::string path = parent + UnpackFolderName(GetCurrentProcessId()) + "\\";
    if (!CreateDirectoryW(Widen(path).c_str(), nullptr)) return;
    UniqueHandle marker(CreateFileW(Widen(path + kMarkerName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!marker) {
        RemoveDirectoryW(Widen(path).c_str());
        return;
    }
    path_ = path;
}

void TUnpackFolder::Remove() {
    if (path_.empty()) return;
    RemoveUnpackedFiles(path_);
    RemoveDirectoryW(Widen(path_).c_str());
    path_.clear();
}

std::string UnpackFolderName(unsigned long processId) {
    return kNamePrefix + std::to_string(processId) + kNameSuffix;
}

void RemoveAbandonedUnpackFolders(const std::string& parent) {
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(FindFirstFileW(Widen(parent + kNamePrefix + "*" + kNameSuffix).c_str(), &found));
    if (!search) return;
    do {
        unsigned long processId = 0;
        std::string name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || IsLink(found.dwFileAttributes)) continue;
        if (!TryNarrow(found.cFileName, name) || !NumberBetween(name, kNamePrefix, kNameSuffix, processId)) continue;
        if (ProcessIsRunning(processId)) continue;
        RemoveAbandonedFolder(parent + name + "\\");
    } while (FindNextFileW(search.Get(), &found));
}

bool RemoveEndedRunsUnpackFolder(const std::string& folder) {
    std::string name = folder;
    if (!name.empty() && name.back() == '\\') name.pop_back();
    name = ExtractFileName(name);
    unsigned long processId = 0;
    if (!NumberBetween(name, kNamePrefix, kNameSuffix, processId)) return false;
    if (processId != GetCurrentProcessId() && ProcessIsRunning(processId)) return false;
    RemoveAbandonedFolder(folder);
    return !FolderExists(folder);
}

}  // namespace devudo
