#include "app/uninstaller/ProgramRemoval.h"

#include <windows.h>
#include <ntsecapi.h>

#include <vector>

#include "common/AnsiCase.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// How often, a second apart, the deleter tries a file that is still mapped
// after this process has ended.
constexpr int kDeleteTries = 30;
constexpr int kFolderNameTries = 8;

// A folder the system names (in a buffer of MAX_PATH + 1 characters); none
// when it does not fit or has no Windows-1250 form.
std::string NamedFolder(const wchar_t* buffer, DWORD length) {
    std::string folder;
    if (length == 0 || length > MAX_PATH || !TryNarrow(WideStringView(buffer, length), folder)) return std::string();
    return folder;
}

std::string TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    return NamedFolder(buffer, GetTempPathW(MAX_PATH + 1, buffer));
}

std::string SystemFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    return NamedFolder(buffer, GetSystemDirectoryW(buffer, MAX_PATH + 1));
}

// The root of the volume the file lies on (with its backslash): a folder there
// takes the file by a rename whatever volume the temporary folder is on.
std::string VolumeRootOf(const std::string& path) {
    wchar_t buffer[MAX_PATH + 1] = {};
    std::string root;
    if (!GetVolumePathNameW(Widen(path).c_str(), buffer, MAX_PATH + 1) || !TryNarrow(buffer, root)) return std::string();
    return IncludeTrailingBackslash(root);
}

// Handles that must stay open as long as the process lives, never inherited:
// the pipes' writing ends, whose closing at the process's end is what each
// deleter waits for, and the folders they work in, which nobody can delete or
// rename (to put a link in their place) while they are open.
std::vector<HANDLE>& HeldToTheEnd() {
    static std::vector<HANDLE> handles;
    return handles;
}

// Letters and digits no other process can foresee.
std::string RandomName() {
    unsigned char bytes[8] = {};
    if (!RtlGenRandom(bytes, sizeof bytes)) {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        const unsigned long long mixed = counter.QuadPart ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 40);
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mixed >> (8 * i));
    }
    const char* const digits = "0123456789abcdef";
    std::string name = "~dvu";
    for (unsigned char byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

// A folder made for the moved file in parent: new (never one that was there,
// which another process could have made a link to elsewhere) and held open
// without leave to delete it until the process ends.
struct TAsideFolder {
    std::string Name;
    std::string Path;  // with its trailing backslash
    UniqueHandle Held;
};

bool CreateAsideFolder(const std::string& parent, TAsideFolder& folder) {
    for (int attempt = 0; attempt < kFolderNameTries; ++attempt) {
        const std::string name = RandomName();
        const std::string path = parent + name;
        if (!CreateDirectoryW(Widen(path).c_str(), nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return false;
        }
        UniqueHandle held(CreateFileW(Widen(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
        BY_HANDLE_FILE_INFORMATION information{};
        // Replaced by a link between its making and its opening: not ours.
        if (!held || !GetFileInformationByHandle(held.Get(), &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return false;
        folder.Name = name;
        folder.Path = path + "\\";
        folder.Held = std::move(held);
        return true;
    }
    return false;
}

// Starts "cmd.exe" hidden in parent, reading a line from a pipe (which ends
// only when this process does), then deleting fileName in the aside folder,
// trying again a second apart a bounded number of times while the file is
// still mapped, and at last removing the folder. The names are letters,
// digits and a dot, so nothing in them means anything to the command
// processor; the file's is one nobody could foresee, so a link put in the
// folder's place once this process has let it go leads to no file to delete.
bool StartDeleterAfterExit(const std::string& parent, const TAsideFolder& folder, const std::string& fileName) {
    const std::string system = SystemFolder();
    if (system.empty()) return false;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    UniqueHandle reader, writer;
    if (!CreatePipe(reader.Receive(), writer.Receive(), &inheritable, 0)) return false;
    SetHandleInformation(writer.Get(), HANDLE_FLAG_INHERIT, 0);

    // Only the reading end is handed on: not the console or the pipes that
    // whoever started this process is reading.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return false;
    HANDLE inherited = reader.Get();
    const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                                  sizeof inherited, nullptr, nullptr) != 0;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = reader.Get();
    startup.lpAttributeList = listed ? list : nullptr;

    // A second's pause between tries; the system folder is named unquoted
    // (a quote inside the loop confuses some command processors), by its
    // name on the search path where it holds a blank.
    const std::string ping = system.find(' ') == std::string::npos ? system + "\\ping.exe" : std::string("ping");
    const std::string file = folder.Name + "\\" + fileName;
    const std::string command = "\"" + system + "\\cmd.exe\" /d /q /c \"set /p x= & (for /l %i in (1,1," +
                                std::to_string(kDeleteTries) + ") do @if exist " + file + " del /f /q " + file +
                                " & if exist " + file + " " + ping + " -n 2 127.0.0.1 >nul) & rd " + folder.Name +
                                "\"";
    WideString commandLine = Widen(command);
    PROCESS_INFORMATION process{};
    const DWORD flags = CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const bool started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr,
                                        Widen(parent).c_str(), &startup.StartupInfo, &process) != 0;
    DeleteProcThreadAttributeList(list);
    if (!started) return false;
    // Nothing waits for the deleter: its handles go when this returns.
    const UniqueHandle deleterThread(process.hThread), deleterProcess(process.hProcess);
    HeldToTheEnd().push_back(writer.Release());
    return true;
}

// Moves the file into a new folder in parent; false, with nothing left
// behind, when parent takes no folder or lies on another volume.
bool MoveAside(const std::string& path, const std::string& parent) {
    TAsideFolder folder;
    if (parent.empty() || !CreateAsideFolder(parent, folder)) return false;
    const std::string fileName = folder.Name + ".tmp";
    const std::string moved = folder.Path + fileName;
    if (!MoveFileExW(Widen(path).c_str(), Widen(moved).c_str(), 0)) {
        folder.Held.Reset();
        RemoveDirectoryW(Widen(folder.Path).c_str());
        return false;
    }
    // Where the rights allow, the next start of Windows deletes a file the
    // deleter could not (still mapped when it gave up, or never started).
    MoveFileExW(Widen(moved).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    StartDeleterAfterExit(parent, folder, fileName);
    HeldToTheEnd().push_back(folder.Held.Release());
    return true;
}

}  // namespace

bool RemoveProgramFile(const std::string& path) {
    const WideString widePath = Widen(path);
    if (DeleteFileW(widePath.c_str())) return true;
    for (const std::string& parent : {TemporaryFolder(), VolumeRootOf(path)})
        if (MoveAside(path, parent)) return true;
    MoveFileExW(widePath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return false;
}

void LeaveFolderIfCurrent(const std::string& folder) {
    wchar_t buffer[MAX_PATH + 1] = {};
    // A current folder the program cannot name is none of the installation's.
    const std::string named = NamedFolder(buffer, GetCurrentDirectoryW(MAX_PATH + 1, buffer));
    if (named.empty()) return;
    const std::string current = IncludeTrailingBackslash(named);
    const std::string inside = IncludeTrailingBackslash(folder);
    if (current.size() < inside.size() || !AnsiSameText(current.substr(0, inside.size()), inside)) return;
    const std::string temporary = TemporaryFolder();
    if (!temporary.empty()) SetCurrentDirectoryW(Widen(temporary).c_str());
}

}  // namespace devudo
