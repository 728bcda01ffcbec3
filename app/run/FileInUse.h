#pragma once
// Files a running program holds, which a run cannot change now but the system
// changes at its next start.
#include <windows.h>

#include <string>

namespace devudo {

// The file stands at path and cannot be opened for writing, as the run's
// write opens it, because another process holds it so.
bool IsHeldAgainstWriting(const std::string& path);

// Whether a deletion that failed with failure (the system's code) failed
// because a running program holds the file: a sharing or lock violation, or a
// running program's own file, which refuses deletion as access denied.
bool DeletionRefusedAsHeld(DWORD failure, const std::string& path);

}  // namespace devudo
