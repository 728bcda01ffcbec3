// The program never loads a DLL planted beside it, even when Wine is told to
// prefer native DLLs (as Windows would take a DLL from the program's folder).
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Runs program (a copy in a folder holding a planted dllName) with native DLLs
// preferred for that name; true when the planted DLL was loaded.
bool PlantedDllLoaded(const std::string& programSource, const std::string& dllName, const std::string& arguments,
                      bool waitForWindow) {
    ScratchDir folder;
    std::string program = folder.Path() + "program.exe";
    EXPECT_TRUE(CopyFileA(programSource.c_str(), program.c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(HostPathToWindows(DEVUDO_PLANTED_DLL_PATH).c_str(), (folder.Path() + dllName).c_str(),
                          FALSE));
    // Wine's per-program setting: native DLLs first for this name.
    const char* key = "Software\\Wine\\AppDefaults\\program.exe\\DllOverrides";
    std::string baseName = dllName.substr(0, dllName.find('.'));
    HKEY overrides = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &overrides, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(overrides, baseName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"), 15);
    RegCloseKey(overrides);
    {
        ChildProcess process(program, arguments);
        if (waitForWindow) {
            HWND window = WaitForTopWindow(process.Id(), "TForm1", 20000);
            EXPECT_NE(window, nullptr);
            if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
        }
        EXPECT_NE(process.WaitForExit(20000), static_cast<DWORD>(STILL_ACTIVE));
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    return GetFileAttributesA((program + ".planted-loaded").c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(SafeStart, PlantedUiLibrariesAreFoundByANaiveProgramButNotLoadedByOurs) {
    for (const char* dll : {"comctl32.dll", "riched20.dll"}) {
        SCOPED_TRACE(dll);
        // The planting works: a program that loads by bare name picks it up.
        EXPECT_TRUE(PlantedDllLoaded(HostPathToWindows(DEVUDO_NAIVE_LOADER_PATH), dll, dll, false));
        EXPECT_FALSE(PlantedDllLoaded(ProgramPath(), dll, "", true));
    }
}

}  // namespace
}  // namespace devudo::test
