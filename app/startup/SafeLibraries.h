#pragma once

namespace devudo {

// Limits the DLL search to the system folder (also for every later
// LoadLibrary), so a DLL planted beside the program or in the current folder
// is never loaded.
void RestrictDllSearchToSystem();
// Loads the common-controls and rich-edit libraries from the system folder and
// registers their window classes. Call after RestrictDllSearchToSystem.
void LoadUiLibraries();

}  // namespace devudo
