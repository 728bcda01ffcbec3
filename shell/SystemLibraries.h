#pragma once
// Libraries loaded by the program itself, from the system folder only.
#include <windows.h>

namespace devudo {

// By name from the system folder, so that a manifest can still redirect it to
// a side-by-side version; by full path where the system lacks that search
// flag. Never from the program's folder or the current one. nullptr when the
// library cannot be loaded.
HMODULE LoadSystemLibrary(const char* name);

}  // namespace devudo
