// The installer wizard's handlers: from the licence through the configuration
// to the progress page, and the progress page's side of the installation run
// (its log, its bar and its cancel button).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/core/ExitCodes.h"
#include "app/core/run/FileHolders.h"
#include "app/core/run/RunLog.h"
#include "app/ui/Application.h"
#include "app/installer/BackgroundPackageCheck.h"
#include "app/installer/InstallFolder.h"
#include "app/installer/InstallationRun.h"
#include "app/installer/InstallerPages.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "dialogs/mojeDialog.h"
#include "shell/FolderBrowser.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kCancelQuestion = "Anulować instalację ?";
const char* const kFinishCaption = "Zakończ";
const char* const kInstallCaption = "Instaluj";
// How often the wait for the package check shows its progress.
constexpr DWORD kCheckPollMs = 50;
// How far the log is scrolled down after each new line: the box has no
// vertical scroll bar, and this keeps its newest lines in view.
constexpr int kLogScrollLines = 10;

}  // namespace

class TInstallerPages::TRunUi : public IInstallationUi {
public:
    explicit TRunUi(TInstallerPages& pages) : pages_(pages) {}

    void ClearLog() override { pages_.ClearLog(); }
    void LogStep(const std::string& text, bool newLine) override {
        pages_.LogStep(text, newLine);
        std::string whole;
        if (lines_.Add(text, newLine, whole)) ProcessRunLog().Line(whole);
    }
    void StepFinished(TStepOutcome outcome) override { outcome_.Count(outcome); }
    // Stopped, the run has changed nothing: the configuration page is back
    // for another "Instaluj" once the programs are closed.
    THeldFilesAnswer FilesHeld(const std::vector<std::string>& programs) override {
        const int answer = ShowMessageDialog(HeldFilesQuestion(kFilesToReplaceHeld, programs), MessageKind::warning,
                                             {ButtonKind::Retry, ButtonKind::Cancel}, 0);
        if (answer == mrRetry) return THeldFilesAnswer::Retry;
        pages_.PanelKonf->BringToFront();
        SetFocus(pages_.BOK2);
        return THeldFilesAnswer::Stop;
    }
    void ProcessMessages() override { Application().ProcessMessages(); }
    bool CancelRequested() override { return pages_.cancelRequested_; }
    // The window answers during the pause, and a cancel ends it.
    void Pause(unsigned milliseconds) override {
        Application().ProcessMessagesFor(milliseconds, [this] { return pages_.cancelRequested_; });
    }
    void SetBusy(bool busy) override { Application().SetBusyCursor(busy); }

    void FolderNotCreated(const std::string& path) override {
        Log(FolderNotCreatedText(path));
        pages_.PanelKonf->BringToFront();
        SetFocus(pages_.BOK2);
        ShowError(FolderNotCreatedText(path));
    }

    void ShowFailure(const std::exception& error) override {
        Log(error.what());
        Application().ShowException(error);
    }
    void Progress(int64_t done, int64_t total) override { pages_.ShowInstallProgress(done, total); }

    // How the run went, as the program's exit code.
    int ExitCode() const { return outcome_.ExitCode(); }

    void RunFinished(TInstallationEnd end) override {
        outcome_.End(RunEndOf(end));
        Log(std::string());
        // The package is read again from the start by a later run, if any.
        if (end != TInstallationEnd::CancelledBeforePackage) pages_.payload_.reset();
        SetControlText(pages_.BZak, kFinishCaption);
    }

private:
    // The open line of the log goes into the run's log file, then text, if any.
    void Log(const std::string& text) {
        std::string whole;
        if (lines_.Flush(whole)) ProcessRunLog().Line(whole);
        if (!text.empty()) ProcessRunLog().Line(text);
    }

    TInstallerPages& pages_;
    TLogLineJoiner lines_;
    TRunOutcome outcome_;
};

void TInstallerPages::UpdateNextButton() {
    if (!Idle()) return;
    EnableWindow(BOK, IsChecked(CBLic));
}

void TInstallerPages::ShowConfigurationPage() {
    if (!Idle() || !IsChecked(CBLic)) return;
    PanelKonf->BringToFront();
}

void TInstallerPages::ShowLicencePage() {
    if (!Idle()) return;
    PanelLic->BringToFront();
}

void TInstallerPages::ChooseFolder() {
    if (!Idle()) return;
    std::string chosen;
    try {
        chosen = BrowseForFolder(frame_.Handle(), "Instaluj w", GetControlText(EFolder));
    } catch (const EUnrepresentableText& error) {
        ShowError(error.what());
    }
    if (!chosen.empty()) SetControlText(EFolder, chosen);
}

void TInstallerPages::AskToCancel() {
    if (!Idle()) return;
    if (Confirm(kCancelQuestion)) frame_.Close();
}

TPayload& TInstallerPages::ReadPayload() {
    if (!payload_) payload_ = std::make_unique<TPayload>(frame_.ExePath());
    return *payload_;
}

void TInstallerPages::StartInstallation() {
    // Only an installer runs; in the other roles the page is never in front.
    if (!started_ || !Idle() || waitingForCheck_) return;
    // Nothing is written from a package that is damaged anywhere.
    WaitForPackageCheck();
    // A folder or special folder the program cannot name is refused here,
    // before anything is written; the page stays for another choice.
    std::string folder;
    try {
        folder = AbsoluteFolder(GetControlText(EFolder));
        const TSpecialFolders special = LookUpSpecialFolders(IsChecked(CBIkonaPulp), IsChecked(CBFoldStart));
        systemFolder_ = special.System;
    } catch (const EUnrepresentableText& error) {
        ShowError(error.what());
    }
    SetControlText(EFolder, folder);
    // A run stopped by a Start-menu folder released the package.
    std::string other = FolderRefusalText(folder, masterRoot_, frame_.BannerTitle(), ReadPayload());
    if (other.empty()) other = ScopeRefusalText(scope_, frame_.BannerTitle(), ReadPayload());
    if (!other.empty()) ShowError(other);
    if (!EnsureChosenFolder(folder)) ShowError(FolderNotCreatedText(folder));
    PanelInst->BringToFront();
    SetFocus(BZak);
    RunInstallation();
}

void TInstallerPages::CancelOrFinish() {
    if (GetControlText(BZak) == kFinishCaption) {
        frame_.Close();
        return;
    }
    // While the question is open the run waits inside its message pump.
    if (installRunning_ && !cancelRequested_ && Confirm(kCancelQuestion)) cancelRequested_ = true;
}

void TInstallerPages::WaitForPackageCheck() {
    if (!packageCheck_) {
        TPayload& payload = ReadPayload();
        packageCheck_ = std::make_unique<TBackgroundPackageCheck>(frame_.ExePath(), payload.PackageStart(),
                                                                  payload.PackageLength());
    }
    if (!packageCheck_->Finished()) {
        waitingForCheck_ = true;
        closeWhileWaiting_ = false;
        EnableWindow(BOK2, FALSE);
        Application().SetBusyCursor(true);
        while (!packageCheck_->Finished() && !closeWhileWaiting_) {
            SetControlText(BOK2, "Pakiet: " + std::to_string(packageCheck_->Percent()) + "%");
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kCheckPollMs, QS_ALLINPUT);
            Application().ProcessMessages();
        }
        Application().SetBusyCursor(false);
        SetControlText(BOK2, kInstallCaption);
        EnableWindow(BOK2, TRUE);
        waitingForCheck_ = false;
        if (closeWhileWaiting_) {
            frame_.Close();
            throw EAbort();
        }
    }
    try {
        packageCheck_->RethrowFailure();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& error) {
        exitCode_ = kExitFailed;
        ShowError(error.what());
    }
}

bool TInstallerPages::MayClose() {
    if (waitingForCheck_) {
        // The wait ends and closes the window itself.
        closeWhileWaiting_ = true;
        return false;
    }
    // The close box during an installation asks as the progress page's
    // "Anuluj" does; the run stops at its next check point and the window stays.
    if (installRunning_) {
        CancelOrFinish();
        return false;
    }
    return true;
}

void TInstallerPages::RunInstallation() {
    // A run stopped by a Start-menu folder released the package; another
    // "Instaluj" reads it afresh from the program's own file.
    TPayload& payload = ReadPayload();
    if (!registryOwnership_) registryOwnership_ = std::make_shared<TRegistryOwnership>();
    masterRoot_ = MasterRootWithBackslash(masterRoot_);
    cancelRequested_ = false;
    SetControlText(BZak, "Anuluj");

    TInstallationInputs inputs;
    inputs.ChosenFolder = GetControlText(EFolder);
    inputs.MasterRoot = masterRoot_;
    inputs.SystemFolder = systemFolder_;
    inputs.Title = frame_.BannerTitle();
    inputs.DesktopShortcut = IsChecked(CBIkonaPulp);
    inputs.StartMenuFolder = IsChecked(CBFoldStart);
    inputs.Scope = scope_;
    inputs.ProgramPath = frame_.ExePath();
    inputs.PackageStart = payload.PackageStart();
    inputs.PackageLength = payload.PackageLength();
    inputs.Ownership = registryOwnership_.get();

    ShowInstallProgress(0, 1);
    // The log may grow past the box's default limit.
    SendMessageW(memoInst, EM_SETLIMITTEXT, 0, 0);
    TRunUi ui(*this);
    installRunning_ = true;
    TInstallationEnd end = TInstallationEnd::Failed;
    try {
        end = ExecuteInstallation(inputs, ui);
    } catch (...) {
        installRunning_ = false;
        exitCode_ = kExitFailed;
        throw;
    }
    installRunning_ = false;
    // The last run says how the window ends; a folder that could not be made
    // fails it, unless a later run does better.
    exitCode_ = ui.ExitCode();
    // Only a folder that could not be created, or files held by running
    // programs, leave the configuration page in front, ready for another
    // "Instaluj".
    installFinished_ = end != TInstallationEnd::MasterRootFolderFailed &&
                       end != TInstallationEnd::StartMenuFolderFailed && end != TInstallationEnd::FilesHeld;
}

void TInstallerPages::ShowInstallProgress(int64_t done, int64_t total) {
    const int64_t position = total > 0 ? done * kInstallProgressScale / total : 0;
    SendMessageW(ProgressInst, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TInstallerPages::ClearLog() {
    SetControlText(memoInst, std::string());
    logLineWidth_ = logWidest_ = 0;
    FitHorizontalScrollBar(memoInst, 0);
}

void TInstallerPages::LogStep(const std::string& text, bool newLine) {
    const int length = GetWindowTextLengthW(memoInst);
    SendMessageW(memoInst, EM_SETSEL, length, length);
    const WideString inserted = Widen(newLine && length > 0 ? "\r\n" + text : text);
    SendMessageW(memoInst, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(inserted.c_str()));
    if (newLine) {
        SendMessageW(memoInst, EM_LINESCROLL, 0, kLogScrollLines);
        logLineWidth_ = 0;
    }
    // A line's pieces measured one by one add up to its width.
    logLineWidth_ += TextWidthIn(memoInst, text);
    logWidest_ = std::max(logWidest_, logLineWidth_);
    FitHorizontalScrollBar(memoInst, logWidest_);
    Application().ProcessMessages();
}

}  // namespace devudo
