#pragma once
// The system's own cursors and icons by their IDC_/IDI_ numbers. The windows
// headers spell those numbers as narrow resource names; the wide loaders take
// the same number.
#include <windows.h>

namespace devudo {

inline LPCWSTR WideResourceId(LPCSTR id) { return MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(id)); }

inline HCURSOR SystemCursor(LPCSTR id) { return LoadCursorW(nullptr, WideResourceId(id)); }
inline HICON SystemIcon(LPCSTR id) { return LoadIconW(nullptr, WideResourceId(id)); }
// The program's own icon (resource 1).
inline HICON ProgramIcon() { return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)); }

}  // namespace devudo
