#include "app/run/FileInUse.h"

#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

bool IsHoldFailure(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

}  // namespace

bool IsHeldAgainstWriting(const std::string& path) {
    const UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file && IsHoldFailure(GetLastError());
}

bool DeletionRefusedAsHeld(DWORD failure, const std::string& path) {
    if (IsHoldFailure(failure)) return true;
    // A read-only file refuses both alike; a program's mapped image lets
    // nobody write it.
    return failure == ERROR_ACCESS_DENIED && IsHeldAgainstWriting(path);
}

}  // namespace devudo
