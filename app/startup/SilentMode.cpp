#include "app/startup/SilentMode.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "app/startup/ConsoleOutput.h"
#include "app/startup/StartUpState.h"
#include "app/installer/InstallFolder.h"
#include "app/installer/InstallationRun.h"
#include "app/installer/UnpackFolder.h"
#include "app/uninstaller/UninstallRun.h"
#include "app/core/ExitCodes.h"
#include "app/core/run/FileHolders.h"
#include "app/core/run/RunLog.h"
#include "app/core/run/RunOutcome.h"
#include "app/core/run/StepResultText.h"
#include "app/core/startup/ProgramArguments.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/Package.h"
#include "container/AppendedPackage.h"
#include "container/PackageCheck.h"
#include "container/Payload.h"
#include "dialogs/DialogRedirect.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// Files smaller than this are inflated in place: a small file is inflated
// again faster than it is made in the scratch folder and moved from there.
constexpr int64_t kUnpackFromBytes = 64 * 1024;

const char* const kNoPackage = "Brak pakietu instalatora ani deinstalatora w pliku ";

const std::string kSilentModeUsage =
    std::string("Użycie: instalka /S [/CURRENTUSER] [/CLOSEAPPS] [/D=folder]   (folder: reszta wiersza, bez cudzysłowów)\r\n") +
    "        " + kUninstallerFileName + " /S [/CLOSEAPPS]";

// Nobody can close the programs that hold the run's files: without
// /CLOSEAPPS the run stops with their names, with it they are asked to close.
THeldFilesAnswer AnswerForHolders(TConsole& console, bool closeApps, const char* held,
                                  const std::vector<std::string>& programs) {
    if (!closeApps) {
        console.ErrorLine(HeldFilesRefusal(held, programs));
        return THeldFilesAnswer::Stop;
    }
    console.Line(ClosingHoldersLine(programs));
    return THeldFilesAnswer::CloseThem;
}

// The installation run's log, a line at a time on the console; its steps'
// outcomes counted.
class TConsoleInstallationUi : public IInstallationUi {
public:
    TConsoleInstallationUi(TConsole& console, TRunOutcome& outcome, bool closeApps)
        : console_(console), outcome_(outcome), closeApps_(closeApps) {}
    ~TConsoleInstallationUi() override { Flush(); }

    void ClearLog() override {
        std::string dropped;
        lines_.Flush(dropped);
    }
    void LogStep(const std::string& text, bool newLine) override {
        std::string whole;
        if (lines_.Add(text, newLine, whole)) console_.Line(whole);
    }
    void StepFinished(TStepOutcome outcome) override { outcome_.Count(outcome); }
    THeldFilesAnswer FilesHeld(const std::vector<std::string>& programs) override {
        Flush();
        return AnswerForHolders(console_, closeApps_, kFilesToReplaceHeld, programs);
    }
    void ProcessMessages() override {}
    bool CancelRequested() override { return false; }
    void SetBusy(bool) override {}
    void FolderNotCreated(const std::string& path) override {
        Flush();
        console_.ErrorLine(FolderNotCreatedText(path));
    }
    void ShowFailure(const std::exception& error) override {
        Flush();
        console_.ErrorLine(error.what());
    }
    void RunFinished(TInstallationEnd) override { Flush(); }

private:
    void Flush() {
        std::string whole;
        if (lines_.Flush(whole)) console_.Line(whole);
    }
    TConsole& console_;
    TRunOutcome& outcome_;
    const bool closeApps_;
    TLogLineJoiner lines_;
};

// The uninstall run over the record's lines, answering its question with yes;
// its steps' outcomes counted, and the lines they stand on kept for the console.
class TConsoleUninstallUi : public IUninstallUi {
public:
    TConsoleUninstallUi(std::vector<std::string> lines, TRunOutcome& outcome, TConsole& console, bool closeApps)
        : lines_(std::move(lines)), outcome_(outcome), console_(console), closeApps_(closeApps) {}
    bool Confirm(const std::string&) override { return true; }
    THeldFilesAnswer FilesHeld(const std::vector<std::string>& programs) override {
        return AnswerForHolders(console_, closeApps_, kFilesToRemoveHeld, programs);
    }
    int LineCount() override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) override { return lines_.at(static_cast<size_t>(index)); }
    void ReplaceLine(int index, const std::string& text) override { lines_.at(static_cast<size_t>(index)) = text; }
    int AppendLine(const std::string& text) override {
        lines_.push_back(text);
        return static_cast<int>(lines_.size()) - 1;
    }
    void ShowLine(int) override {}
    void StepFinished(int index, TStepOutcome outcome) override {
        outcome_.Count(outcome);
        finished_.push_back(index);
        // The log takes each step as it ends, the console all at the end.
        ProcessRunLog().Line(lines_[static_cast<size_t>(index)]);
    }
    void RunFinished() override {}
    // The lines that show a step, in the order the steps ended (the record
    // lists the commands last, though they run first).
    void PrintSteps(TConsole& console) const {
        for (int index : finished_) console.Put(TOutputStream::Output, lines_[static_cast<size_t>(index)] + "\r\n");
    }

private:
    std::vector<std::string> lines_;
    // The line of each step, in the order the steps ended.
    std::vector<int> finished_;
    TRunOutcome& outcome_;
    TConsole& console_;
    const bool closeApps_;
};

// A folder refused before the run starts leaves the outcome failed.
void SilentInstall(const TPayload& payload, const TPackageHead& head, const TSilentArguments& arguments,
                   const std::string& exePath, TConsole& console, TRunOutcome& outcome) {
    const TInstallScope scope = arguments.CurrentUser ? TInstallScope::CurrentUser : TInstallScope::AllUsers;
    const std::string folder = AbsoluteFolder(arguments.HasFolder ? arguments.Folder : ProposedInstallFolder(scope));
    std::string other = FolderRefusalText(folder, head.Installer.MasterRoot, head.Installer.Title, payload);
    if (other.empty()) other = ScopeRefusalText(scope, head.Installer.Title, payload);
    if (!other.empty()) {
        console.ErrorLine(other);
        return;
    }
    // A special folder the program cannot name refuses the installation
    // before its first write.
    const bool offersLinks = !head.Installer.ShortcutName.empty();
    const TSpecialFolders special = LookUpSpecialFolders(offersLinks, offersLinks);
    // A damaged package installs nothing: it is checked whole before the first
    // write into the installation's folders. The check inflates each file into
    // a scratch folder as it goes, so the installation only moves them.
    TUnpackFolder unpacked(IncludeTrailingBackslash(folder) + MasterRootWithBackslash(head.Installer.MasterRoot));
    TPackageCheckOptions check;
    check.UnpackFolder = unpacked.Path();
    check.UnpackFromBytes = kUnpackFromBytes;
    try {
        CheckInstallerPackage(exePath, payload.PackageStart(), payload.PackageLength(), check);
    } catch (const EInOutError&) {
        if (check.UnpackFolder.empty()) throw;
        // The files could not be unpacked (a full disk): checked again
        // without it, they are inflated in place by the run, whose message
        // names the file that does not fit, as without the scratch folder.
        unpacked.Remove();
        check.UnpackFolder.clear();
        CheckInstallerPackage(exePath, payload.PackageStart(), payload.PackageLength(), check);
    }
    if (!EnsureChosenFolder(folder)) {
        console.ErrorLine(FolderNotCreatedText(folder));
        return;
    }
    TInstallationInputs inputs;
    inputs.ChosenFolder = folder;
    inputs.MasterRoot = MasterRootWithBackslash(head.Installer.MasterRoot);
    inputs.SystemFolder = special.System;
    inputs.Title = head.Installer.Title;
    // Both options as the package offers them.
    inputs.DesktopShortcut = inputs.StartMenuFolder = offersLinks;
    inputs.Scope = scope;
    inputs.ProgramPath = exePath;
    inputs.PackageStart = payload.PackageStart();
    inputs.PackageLength = payload.PackageLength();
    inputs.UnpackedFolder = check.UnpackFolder;
    TConsoleInstallationUi ui(console, outcome, arguments.CloseApps);
    // The links are COM objects; a package that offers none runs without COM.
    std::unique_ptr<ComInitialization> com;
    if (inputs.DesktopShortcut || inputs.StartMenuFolder) com = std::make_unique<ComInitialization>();
    outcome.End(RunEndOf(ExecuteInstallation(inputs, ui)));
}

// Stopped by held files, the run did nothing and leaves the outcome failed.
void SilentUninstall(const TPackageHead& head, const TSilentArguments& arguments, TConsole& console,
                     TRunOutcome& outcome) {
    TConsoleUninstallUi ui(SplitRecordText(head.Uninstaller.Record), outcome, console, arguments.CloseApps);
    const bool ran = ExecuteUninstall(head.Uninstaller.Title, ui);
    ui.PrintSteps(console);
    if (!ran) return;
    console.Line(kRunClosingLine);
    outcome.End(TRunEnd::Completed);
}

}  // namespace

bool RunSilentIfAsked(const TStartUpState& state, int& exitCode) {
    const TSilentArguments& arguments = state.Switches;
    if (!arguments.Silent) return false;

    // Lives to the end of the process: the exit work may still report.
    static TConsole console;
    // Nothing may wait for a person: a message box becomes a line on the error stream.
    RedirectDialogsToConsole([](const std::string& text) { console.ErrorLine(text); });
    // Without a package there is nothing to run silently, and no window may
    // open instead.
    if (!state.Package.CarriesPackage()) {
        console.ErrorLine(kNoPackage + state.ExePath);
        exitCode = kExitNoPackage;
        return true;
    }
    if (!arguments.Error.empty()) {
        console.ErrorLine(arguments.Error);
        console.ErrorLine(kSilentModeUsage);
        exitCode = kExitBadUsage;
        return true;
    }
    // Failed, unless the run says it went to its end.
    TRunOutcome outcome;
    try {
        const TPackageHead& head = state.Package.Head;
        if (state.Package.Role == TPackageRole::Installer) {
            SilentInstall(*state.Package.Payload, head, arguments, state.ExePath, console, outcome);
        } else if (state.Package.Role == TPackageRole::Uninstaller) {
            SilentUninstall(head, arguments, console, outcome);
        } else {
            console.ErrorLine("Nieznany rodzaj pakietu");
        }
    } catch (const EAbort&) {
        // Told already.
    } catch (const std::exception& error) {
        console.ErrorLine(error.what());
    }
    exitCode = outcome.ExitCode();
    return true;
}

}  // namespace devudo
