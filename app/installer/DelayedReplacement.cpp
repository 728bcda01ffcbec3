/*
 * Writes replacement files beside their targets and asks the system to rename them at the next
 * start.
 */
#include "app/installer/DelayedReplacement.h"

#include <windows.h>

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "shell/WideText.h"

namespace devudo {

const char* const kReplacedAtRestartText = "plik w użyciu: zostanie zastąpiony po ponownym uruchomieniu komputera";

// A fixed suffix, so a rollback and a later run can name the file beside from the target alone.
std::string ReplacementBeside(const std::string& target) { return target + ".~dvunew"; }

void ReplaceAtRestart(const std::string& beside, const std::string& target) {
    if (MoveFileExW(Widen(beside).c_str(), Widen(target).c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
        return;
    // The code is read before RemoveFileQuietly, whose own calls could overwrite the thread's last
    // error.
    const int code = static_cast<int>(GetLastError());
    RemoveFileQuietly(beside);
    const std::string reason = SystemErrorReason(code);
    throw EInOutError("Nie można zastąpić pliku \"" + target + "\" po ponownym uruchomieniu komputera: " + reason, code,
                      target, reason);
}

}  // namespace devudo
