/*
 * Wraps Win32 file calls for tests on the real file system, and under Wine reaches the host
 * through wine_get_unix_file_name and host commands started with CreateProcessW. HostName turns a
 * Windows path into a host path, and RunHostProgram starts a host command and then polls a done
 * check for its effect. MakeFolderLink, RemoveFolderLinkOnHost and ScratchDrive build ln and rm
 * commands from these two. LockedFile, ScratchDrive and InFolder each undo in their destructor
 * what their constructor set up.
 */
#include "support/ShellTestSupport.h"

#include <algorithm>

#include "shell/WinHandles.h"
#include "shell/WideText.h"

namespace devudo::test {

void WriteTextFile(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file; when the file cannot be opened, the function
    // returns without writing and without a word.
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadTextFile(const std::string& path) {
    // Read and write sharing lets a file that another handle still has open be read, unless that
    // handle was opened without sharing.
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

bool IsFile(const std::string& path) {
    DWORD attributes = Attributes(path);
    // A missing path gives INVALID_FILE_ATTRIBUTES, so it counts as neither a file nor a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Fails silently when the folder exists or its parent is missing.
void MakeFolder(const std::string& path) { CreateDirectoryW(Widen(path).c_str(), nullptr); }

std::vector<std::string> EntriesOf(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The pattern is appended as is, so folder must end in a separator, e.g. "C:\\x\\" + "*".
    UniqueFindHandle search(FindFirstFileW(Widen(folder + pattern).c_str(), &found));
    // A missing folder or no match gives an empty list.
    if (!search) return names;
    do {
        const std::string name = NarrowForDisplay(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// OPEN_EXISTING: a missing file leaves handle_ invalid, so Locked() is false.
LockedFile::LockedFile(const std::string& path, DWORD sharing)
    : handle_(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {}

LockedFile::~LockedFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

std::string HostName(const std::string& windowsPath) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    // The function is looked up at run time because only Wine's kernel32 has it; elsewhere it is
    // null and every host name is empty.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) return std::string();
    const devudo::WideString wide = Widen(windowsPath);
    char* name = unixName(wide.c_str());
    if (name == nullptr) return std::string();
    std::string hostName = name;
    // The returned name lives on the process heap, so it is copied first and then freed with
    // HeapFree.
    HeapFree(GetProcessHeap(), 0, name);
    return hostName.find(' ') == std::string::npos ? hostName : std::string();
}

bool RunHostProgram(const std::string& commandLine, const std::function<bool()>& done) {
    devudo::WideString command = Widen(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the writable buffer from
    // command.data().
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A host process cannot be waited for; its effect shows up instead.
    for (int i = 0; i < 250 && !done(); ++i) Sleep(20);
    // At most 250 waits of 20 ms, about 5 s; the final check alone decides the result.
    return done();
}

bool MakeFolderLink(const std::string& link, const std::string& target) {
    const std::string hostLink = HostName(link), hostTarget = HostName(target);
    if (hostLink.empty() || hostTarget.empty()) return false;
    // ln -s takes the target first; success means the link shows up as a reparse point.
    return RunHostProgram("/bin/ln -s " + hostTarget + " " + hostLink, [&] {
        DWORD attributes = Attributes(link);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    });
}

void RemoveFolderLinkOnHost(const std::string& link) {
    const std::string hostLink = HostName(link);
    if (!hostLink.empty())
        RunHostProgram("/bin/rm -f " + hostLink, [&] { return Attributes(link) == INVALID_FILE_ATTRIBUTES; });
}

ScratchDrive::ScratchDrive(const std::string& folder) {
    const std::string hostC = HostName("C:\\");
    // A host path with a leading '/' is used as given; anything else is translated.
    const std::string hostFolder = !folder.empty() && folder[0] == '/' ? folder : HostName(folder);
    // The part of C:'s host name before the last "/c:" is the folder that holds the drive links;
    // without it no drive is made.
    const size_t cut = hostC.rfind("/c:");
    if (hostFolder.empty() || cut == std::string::npos) return;
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        // Only a letter with no root directory is free to take.
        if (GetDriveTypeW(Widen(root).c_str()) != DRIVE_NO_ROOT_DIR) continue;
        // E.g. ".../dosdevices/c:/" and letter 'R' give ".../dosdevices/r:".
        hostDrive_ = hostC.substr(0, cut) + "/" + static_cast<char>(letter - 'A' + 'a') + ":";
        if (RunHostProgram("/bin/ln -s " + hostFolder + " " + hostDrive_,
                           [&] { return Attributes(root) != INVALID_FILE_ATTRIBUTES; }))
            letter_ = letter;
        // Only the first free letter is tried: when the link does not appear in time, letter_
        // stays 0.
        return;
    }
}

ScratchDrive::~ScratchDrive() {
    // Only a drive that was made is removed; this waits until its root is gone again.
    if (letter_ != 0)
        RunHostProgram("/bin/rm -f " + hostDrive_, [&] { return GetDriveTypeW(Widen(Root()).c_str()) == DRIVE_NO_ROOT_DIR; });
}

InFolder::InFolder(const std::string& folder) {
    wchar_t saved[MAX_PATH] = {};
    // The current folder is saved so that the destructor can restore it.
    GetCurrentDirectoryW(MAX_PATH, saved);
    saved_ = Narrow(saved);
    // When this fails, the current folder stays as it was, and the destructor restores it anyway.
    SetCurrentDirectoryW(Widen(folder).c_str());
}

InFolder::~InFolder() { SetCurrentDirectoryW(Widen(saved_).c_str()); }

}  // namespace devudo::test
