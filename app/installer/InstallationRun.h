#pragma once
// The installation run: one pass over the installer package appended to the
// program's own file. It creates the master-root folders, unpacks the files,
// writes the registry entries, makes the shortcuts, runs the install commands,
// writes the uninstaller "deinst.exe" with the uninstall record and registers it.
//
// The run knows nothing of windows. It is given plain inputs and reports through
// IInstallationUi, which the wizard's progress page implements (and which a run
// without a window or a test may implement as well).
#include <cstdint>
#include <exception>
#include <string>

#include "app/core/run/FileHolders.h"
#include "app/core/installer/RegistryScope.h"
#include "app/core/uninstaller/RegistryOwnership.h"
#include "app/core/run/RunOutcome.h"
#include "app/core/run/StepOutcome.h"
#include "app/core/run/UninstallRegistration.h"

namespace devudo {

constexpr unsigned kInstallCommandPauseMs = 1000;

struct TInstallationInputs {
    std::string ChosenFolder;  // the target folder as typed, without a trailing backslash or with it
    std::string MasterRoot;    // relative chain of folder names, possibly empty
    std::string SystemFolder;  // with a trailing backslash; replaces "<system32>"
    std::string Title;         // the package title
    bool DesktopShortcut = false;
    bool StartMenuFolder = false;
    // A current user's installation registers under HKEY_CURRENT_USER and
    // writes no registry line under a machine-wide root.
    TInstallScope Scope = TInstallScope::AllUsers;
    std::string ProgramPath;   // the program's own file, carrying the package
    int32_t PackageStart = 0;  // where the package begins: the length of the bare program
    int32_t PackageLength = 0;
    // Where the whole-package check has unpacked the files already (with its
    // backslash; container/PackageCheck.h): each is moved from there into
    // place instead of being inflated again. Empty: inflated from the package.
    std::string UnpackedFolder;
    // Registry keys and values made by earlier runs of this installer in the same
    // process (a run stopped by a Start-menu folder and started again); the run
    // adds what it creates. Null: the run keeps its own.
    TRegistryOwnership* Ownership = nullptr;
    // How long the run stands still after each install command, so that a
    // person can read the command's line before the next one.
    unsigned CommandPauseMs = kInstallCommandPauseMs;
};

enum class TInstallationEnd {
    Completed,
    Cancelled,               // at a check point, the package open
    CancelledBeforePackage,  // at the check point after the program folders
    MasterRootFolderFailed,  // the package was never opened; the run can be started again
    FilesHeld,               // stopped before its first change: running programs hold its files; may start again
    StartMenuFolderFailed,
    Failed,                  // any other failure once the package was open
};

class IInstallationUi : public IHeldFilesQuestion {
public:
    virtual ~IInstallationUi() = default;
    virtual void ClearLog() = 0;
    // newLine: the text becomes a new last line (and the newest lines are kept in
    // view); otherwise it is appended to the last line. Pumps pending messages.
    virtual void LogStep(const std::string& text, bool newLine) = 0;
    // The outcome of the step on the last line (an install command's result,
    // a file replaced only at the next start of the system).
    virtual void StepFinished(TStepOutcome) {}
    // FilesHeld: running programs hold files the run is about to replace.
    virtual void ProcessMessages() = 0;
    virtual bool CancelRequested() = 0;
    virtual void SetBusy(bool busy) = 0;
    // A folder of the master-root chain or of the Start-menu chain could not be
    // created: the user is told "Nie mogę utworzyć folderu " + path. The run ends
    // when this returns; an implementation may also end it by throwing EAbort.
    virtual void FolderNotCreated(const std::string& path) = 0;
    // A failure that stops the run after the package was opened: its own text.
    virtual void ShowFailure(const std::exception& error) = 0;
    // The run has ended in any way but MasterRootFolderFailed and FilesHeld.
    virtual void RunFinished(TInstallationEnd end) = 0;
    // How far the run has come: done of total (both grow with the package's
    // bytes unpacked and the steps after the files). done reaches total only
    // when the run completes; a stopped run leaves the last value standing.
    virtual void Progress(int64_t /*done*/, int64_t /*total*/) {}
    // Stands still for the given time (after an install command); a window
    // answers its messages meanwhile. Without one, the thread sleeps.
    virtual void Pause(unsigned milliseconds);
};

// Runs the installation; returns how it ended. Every failure is reported through
// ui and ends the run; an EAbort thrown by ui ends it the same way and does not
// escape.
TInstallationEnd ExecuteInstallation(const TInstallationInputs& inputs, IInstallationUi& ui);

// How a run without a window reports the run's end (app/core/run/RunOutcome.h).
TRunEnd RunEndOf(TInstallationEnd end);

// The master root as the run uses it: with a trailing backslash unless empty.
std::string MasterRootWithBackslash(const std::string& masterRoot);

}  // namespace devudo
