#include "app/uninstaller/ProgramRemoval.h"

#include <windows.h>

#include <vector>

#include "common/AnsiCase.h"
#include "common/TextUtils.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

std::string TemporaryFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

std::string SystemFolder() {
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// The pipes' writing ends, never inherited, live as long as the process: their
// closing at the process's end is what each deleter waits for.
std::vector<HANDLE>& EndOfProcessSignals() {
    static std::vector<HANDLE> writers;
    return writers;
}

// Starts "cmd.exe" hidden in folder, reading a line from a pipe (which ends
// only when this process does), then deleting fileName there. The name is one
// that GetTempFileName made (letters, digits and a dot), so nothing in it
// means anything to the command processor; the folder is given as the current
// folder, not in the command.
bool StartDeleterAfterExit(const std::string& folder, const std::string& fileName) {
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
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = reader.Get();
    startup.lpAttributeList = listed ? list : nullptr;

    // The deletion is tried again for a moment: the file is still mapped
    // while the process winds down after its handles are closed.
    const std::string command = "\"" + system + "\\cmd.exe\" /d /q /c \"set /p x= & for /l %i in (1,1,3000) do if exist " +
                                fileName + " del /f /q " + fileName + "\"";
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    PROCESS_INFORMATION process{};
    const DWORD flags = CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                        folder.c_str(), &startup.StartupInfo, &process) != 0;
    DeleteProcThreadAttributeList(list);
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EndOfProcessSignals().push_back(writer.Release());
    return true;
}

}  // namespace

bool RemoveProgramFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    const std::string folder = TemporaryFolder();
    char moved[MAX_PATH + 1] = {};
    if (folder.empty() || !GetTempFileNameA(folder.c_str(), "dvu", 0, moved)) return false;
    if (!MoveFileExA(path.c_str(), moved, MOVEFILE_REPLACE_EXISTING)) {
        // Another volume: a running file cannot be copied away and deleted.
        DeleteFileA(moved);
        return false;
    }
    const std::string movedPath = moved;
    const std::string name = movedPath.substr(movedPath.find_last_of('\\') + 1);
    // Without the deleter the file goes at the next start of Windows, where
    // the rights allow it.
    if (!StartDeleterAfterExit(folder, name)) MoveFileExA(moved, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return true;
}

void LeaveFolderIfCurrent(const std::string& folder) {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer) return;
    const std::string current = IncludeTrailingBackslash(std::string(buffer, length));
    const std::string inside = IncludeTrailingBackslash(folder);
    if (current.size() < inside.size() || !AnsiSameText(current.substr(0, inside.size()), inside)) return;
    const std::string temporary = TemporaryFolder();
    if (!temporary.empty()) SetCurrentDirectoryA(temporary.c_str());
}

}  // namespace devudo
