/*
 * Hands paths to the system for deletion at its next start, using MoveFileExW with no target and
 * MOVEFILE_DELAY_UNTIL_REBOOT, and keeps each accepted path in scheduled_. Held files are
 * scheduled first. HoldsOnlyScheduled then checks that every entry of a folder is one of those
 * remembered paths, and only then is ScheduleFolder asked for, so the folder's request follows its
 * contents'. Paths are compared case-insensitively.
 */
#include "app/uninstaller/RestartRemoval.h"

#include <windows.h>

#include "common/AnsiCase.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

const char* const kHeldFileRemovedAtRestartText = "w użyciu: zostanie usunięty po ponownym uruchomieniu komputera";
const char* const kFolderRemovedAtRestartText = "zostanie usunięty po ponownym uruchomieniu komputera";

namespace {

// Skips the "." and ".." entries that the enumeration returns.
bool IsDotName(const wchar_t* name) { return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)); }

bool DeleteAtRestart(const std::string& path) {
    return MoveFileExW(Widen(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

}  // namespace

bool TRestartRemovals::IsScheduled(const std::string& path) const {
    for (const std::string& scheduled : scheduled_)
        if (AnsiSameText(scheduled, path)) return true;
    return false;
}

bool TRestartRemovals::ScheduleFile(const std::string& path) {
    if (!DeleteAtRestart(path)) return false;
    scheduled_.push_back(path);
    return true;
}

bool TRestartRemovals::HoldsOnlyScheduled(const std::string& folder) const {
    // Nothing asked for yet: no folder to look into.
    if (scheduled_.empty()) return false;
    // Trailing backslashes are trimmed so "C:\App\" and "C:\App" build the same child paths as
    // those in scheduled_.
    const std::string bare = TrimRightChars(folder, "\\");
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW(Widen(bare + "\\*").c_str(), &entry));
    if (!find) return false;
    bool holdsSome = false;
    do {
        if (IsDotName(entry.cFileName)) continue;
        std::string name;
        // A name that cannot be narrowed matches no scheduled path, so the folder counts as
        // holding something else.
        if (!TryNarrow(entry.cFileName, name) || !IsScheduled(bare + "\\" + name)) return false;
        holdsSome = true;
    } while (FindNextFileW(find.Get(), &entry));
    // An empty folder gives false, as holdsSome never became true.
    return holdsSome;
}

bool TRestartRemovals::ScheduleFolder(const std::string& folder) {
    const std::string bare = TrimRightChars(folder, "\\");
    if (!DeleteAtRestart(bare)) return false;
    // Stored without its backslash, so a check on the parent folder matches it as a child entry.
    scheduled_.push_back(bare);
    return true;
}

}  // namespace devudo
