/*
 * Wraps the system's Restart Manager. Its five functions are resolved from rstrtmgr.dll once per
 * process into a static table. A session object starts a session, registers the given paths and
 * ends the session in its destructor. HolderNames asks for the process list, leaving out this
 * process and repeated names, and ShutDownHolders asks those processes to close. open_ stays false
 * when the library or any function is missing, or when starting or registering fails; then
 * HolderNames returns an empty list and ShutDownHolders returns false.
 */
#include "shell/RestartManager.h"

#include <windows.h>
#include <restartmanager.h>

#include <algorithm>
#include <memory>

#include "shell/SystemLibraries.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// The library's functions, resolved once for the process; all null when it
// cannot be loaded.
struct TRestartManagerFunctions {
    decltype(&RmStartSession) Start = nullptr;
    decltype(&RmRegisterResources) Register = nullptr;
    decltype(&RmGetList) GetList = nullptr;
    decltype(&RmShutdown) Shutdown = nullptr;
    decltype(&RmEndSession) End = nullptr;

    // A library that lacks any one of the five counts as not loaded, so a call never goes through
    // a null pointer.
    bool Loaded() const { return Start && Register && GetList && Shutdown && End; }
};

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function) {
    // The cast through void* turns the FARPROC into the typed pointer. A name that is not exported
    // leaves the field null.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const TRestartManagerFunctions& Functions() {
    // The local static is initialised once per process, and the library is never freed, so the
    // pointers stay valid.
    static const TRestartManagerFunctions functions = [] {
        TRestartManagerFunctions loaded;
        if (HMODULE library = LoadSystemLibrary("rstrtmgr.dll")) {
            Resolve(library, "RmStartSession", loaded.Start);
            Resolve(library, "RmRegisterResources", loaded.Register);
            Resolve(library, "RmGetList", loaded.GetList);
            Resolve(library, "RmShutdown", loaded.Shutdown);
            Resolve(library, "RmEndSession", loaded.End);
        }
        return loaded;
    }();
    return functions;
}

// A name the system gives none (a process that has just ended) by its number.
std::string HolderName(const RM_PROCESS_INFO& process) {
    const std::string name = NarrowForDisplay(process.strAppName);
    // For example, process 4120 with an empty name gives "proces 4120".
    return name.empty() ? "proces " + std::to_string(process.Process.dwProcessId) : name;
}

}  // namespace

TRestartManagerSession::TRestartManagerSession(const std::vector<std::string>& paths) {
    const TRestartManagerFunctions& rm = Functions();
    if (paths.empty() || !rm.Loaded()) return;
    DWORD session = 0;
    // The key holds CCH_RM_SESSION_KEY characters, and the +1 leaves room for the terminating
    // zero.
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (rm.Start(&session, 0, key) != ERROR_SUCCESS) return;
    session_ = session;
    open_ = true;
    std::vector<WideString> wide;
    for (const std::string& path : paths) wide.push_back(Widen(path));
    std::vector<LPCWSTR> names;
    // The pointers are taken only after wide is complete, because a later push_back could
    // reallocate it and move the strings they point into.
    for (const WideString& path : wide) names.push_back(path.c_str());
    // A failed registration ends the session here, so the destructor and both queries see no
    // session.
    if (rm.Register(session, static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0, nullptr) != ERROR_SUCCESS) {
        rm.End(session);
        open_ = false;
    }
}

TRestartManagerSession::~TRestartManagerSession() {
    if (open_) Functions().End(session_);
}

std::vector<std::string> TRestartManagerSession::HolderNames() {
    std::vector<std::string> names;
    if (!open_) return names;
    std::unique_ptr<RM_PROCESS_INFO[]> processes;
    // needed starts at 8, so the first call gets room for 12 entries.
    UINT room = 0, needed = 8, count = 0;
    DWORD reasons = 0, result = ERROR_MORE_DATA;
    // The list may grow between two calls: asked again with room for it.
    for (int tries = 0; result == ERROR_MORE_DATA && tries < 3; ++tries) {
        // Each try allocates the last reported need plus 4 spare entries. For example, if the
        // first call reports 15 with ERROR_MORE_DATA, the next try gets 19. If the result is still
        // ERROR_MORE_DATA after three tries, the list is empty.
        room = needed + 4;
        processes.reset(new RM_PROCESS_INFO[room]);
        count = room;
        result = Functions().GetList(session_, &needed, &count, processes.get(), &reasons);
    }
    if (result != ERROR_SUCCESS) return names;
    const DWORD self = GetCurrentProcessId();
    // count is also bounded by room, so a reported count larger than the array is never read past
    // its end.
    for (UINT i = 0; i < count && i < room; ++i) {
        if (processes[i].Process.dwProcessId == self) continue;
        const std::string name = HolderName(processes[i]);
        // The linear search keeps first-seen order. Two processes with the same name are listed
        // once.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

bool TRestartManagerSession::ShutDownHolders() {
    // The zero flags ask the holders to close without forcing them, and no progress callback is
    // given.
    return open_ && Functions().Shutdown(session_, 0, nullptr) == ERROR_SUCCESS;
}

}  // namespace devudo
