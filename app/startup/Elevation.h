#pragma once
// The installer and the uninstaller run elevated: started without
// administrator rights, the program starts itself again with "runas", waits
// for that copy and ends with its exit code. The designer is never elevated.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace devudo {

// A refused prompt (or no administrator to give the rights): nothing was changed.
extern const char* const kElevationRefusedText;

// When the program carries a package, is not elevated and was not relaunched
// already, runs the elevated copy with the same arguments, sets exitCode to
// its exit code and returns true. A refused prompt ends the run: on the error
// stream with exit code 1 for /S, otherwise as an exception for the error box.
// Returns false when the program is to go on in this process.
bool RunElevatedIfNeeded(const std::string& exePath, const std::string& commandLine, int& exitCode);

// What the tests replace: whether this process's token is elevated (under Wine
// it always is), and the shell's start of the elevated copy.
struct TElevationHooks {
    bool (*ProcessIsElevated)();
    BOOL(WINAPI* ShellExecuteEx)(SHELLEXECUTEINFOA*);
};
TElevationHooks& ElevationHooks();

}  // namespace devudo
