#pragma once
// The installer and the uninstaller of an installation for every user run
// elevated: started without administrator rights, the program starts itself
// again with "runas", relays what that copy prints, waits for it and ends with
// its exit code. The designer is never elevated, nor is a program whose
// package is damaged, nor a current user's installer (/CURRENTUSER) or the
// uninstaller its record names as such.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace devudo {

struct TStartUpState;

// A refused prompt (or no administrator to give the rights): nothing was changed.
extern const char* const kElevationRefusedText;

// An installer with its window, started without /CURRENTUSER and without
// administrator rights, asks first whose installation it is: every user's goes
// on to be elevated as before, the current user's goes on here as with
// /CURRENTUSER (set in state's switches). False when the question was
// cancelled: exitCode is set and nothing was done.
bool ChooseInstallScope(TStartUpState& state, int& exitCode);

// When the program carries a package, is not elevated and was not relaunched
// already, runs the elevated copy with the same arguments (a relative /D=
// folder made absolute) in this process's current folder, writes what it
// prints to this process's streams, sets exitCode to its exit code and
// returns true. A refused prompt ends the run: on the error stream with exit
// code 1 for /S, otherwise as an exception for the error box. Returns false
// when the program is to go on in this process.
bool RunElevatedIfNeeded(const TStartUpState& state, int& exitCode);

// The elevated copy's side: takes the output channel and the current folder
// the caller handed on. False when the folder cannot be entered.
bool TakeOverCallerSetting(const TStartUpState& state);

// What the tests replace: whether this process's token is elevated (under Wine
// it always is), and the shell's start of the elevated copy.
struct TElevationHooks {
    bool (*ProcessIsElevated)();
    BOOL(WINAPI* ShellExecuteEx)(SHELLEXECUTEINFOW*);
};
TElevationHooks& ElevationHooks();

}  // namespace devudo
