// The installer wizard: the licence, configuration and progress pages, and the
// progress page's side of the installation run (its log and cancel button).
#include <windows.h>
#include <commctrl.h>

#include "app/ui/Application.h"
#include "app/installer/BackgroundPackageCheck.h"
#include "app/installer/FolderBrowser.h"
#include "app/installer/InstallFolder.h"
#include "app/installer/InstallationRun.h"
#include "app/Unit1.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "dialogs/mojeDialog.h"

namespace devudo {

namespace {

const char* const kCancelQuestion = "Anulować instalację ?";
const char* const kFinishCaption = "Zakończ";
const char* const kInstallCaption = "Instaluj";
// How often the wait for the package check shows its progress.
constexpr DWORD kCheckPollMs = 50;

// The progress page as the installation run sees it.
class TWizardRunUi : public IInstallationUi {
public:
    explicit TWizardRunUi(TForm1& form) : form_(form) {}

    void ClearLog() override { SetControlText(form_.memoInst, std::string()); }
    void LogStep(const std::string& text, bool newLine) override { form_.LogStep(text, newLine); }
    void ProcessMessages() override { Application().ProcessMessages(); }
    bool CancelRequested() override { return form_.CancelRequested; }
    void SetBusy(bool busy) override { Application().SetBusyCursor(busy); }

    void FolderNotCreated(const std::string& path) override {
        form_.PanelKonf->BringToFront();
        SetFocus(form_.BOK2);
        ShowError(FolderNotCreatedText(path));
    }

    void ShowFailure(const std::exception& error) override { Application().ShowException(error); }
    void Progress(int64_t done, int64_t total) override { form_.ShowInstallProgress(done, total); }

    void RunFinished(TInstallationEnd end) override {
        // The package is read again from the start by a later run, if any.
        if (end != TInstallationEnd::CancelledBeforePackage) form_.Payload.reset();
        SetControlText(form_.BZak, kFinishCaption);
    }

private:
    TForm1& form_;
};

// How far the log is scrolled down after each new line: the box has no
// vertical scroll bar, and this keeps its newest lines in view.
constexpr int kLogScrollLines = 10;

}  // namespace

void TForm1::ConnectInstallerHandlers() {
    OnClick(CBLic, [this] { CBLicClick(); });
    OnClick(BOK, [this] { BOKClick(); });
    OnClick(BCancel, [this] { BCancelClick(); });
    OnClick(BCancel2, [this] { BCancelClick(); });
    OnClick(BWstecz2, [this] { BWstecz2Click(); });
    OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    OnClick(BOK2, [this] { BOK2Click(); });
    OnClick(BZak, [this] { BZakClick(); });
    OnClick(BOdinst, [this] { BOdinstClick(); });
    OnClick(Button2, [this] { Button2Click(); });
}

// The pages behind the progress page keep their controls; a key press can
// still reach one of them, so their handlers do nothing once the installation
// has started.
void TForm1::CBLicClick() {
    if (installRunning_ || installFinished_) return;
    EnableWindow(BOK, IsChecked(CBLic));
}

void TForm1::BOKClick() {
    if (installRunning_ || installFinished_ || !IsChecked(CBLic)) return;
    PanelKonf->BringToFront();
}

void TForm1::BWstecz2Click() {
    if (installRunning_ || installFinished_) return;
    PanelLic->BringToFront();
}

void TForm1::SpeedButton1Click() {
    if (installRunning_ || installFinished_) return;
    std::string chosen = BrowseForFolder(Handle(), "Instaluj w", GetControlText(EFolder));
    if (!chosen.empty()) SetControlText(EFolder, chosen);
}

void TForm1::BCancelClick() {
    if (installRunning_ || installFinished_) return;
    if (Confirm(kCancelQuestion)) PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TForm1::BOK2Click() {
    // Only an installer runs; in the other roles the page is never in front.
    if (Mode() != TProgramMode::Installer || installRunning_ || installFinished_ || waitingForCheck_) return;
    // Nothing is written from a package that is damaged anywhere.
    WaitForPackageCheck();
    const std::string folder = AbsoluteFolder(GetControlText(EFolder));
    SetControlText(EFolder, folder);
    // A run stopped by a Start-menu folder released the package.
    if (!Payload) Payload = std::make_unique<TPayload>(exePath_);
    const std::string other = FolderRefusalText(folder, MasterRoot, GetControlText(LTytul), *Payload);
    if (!other.empty()) ShowError(other);
    if (!EnsureChosenFolder(folder)) ShowError(FolderNotCreatedText(folder));
    PanelInst->BringToFront();
    SetFocus(BZak);
    RunInstallation();
}

void TForm1::BZakClick() {
    if (GetControlText(BZak) == kFinishCaption) {
        PostMessageA(Handle(), WM_CLOSE, 0, 0);
        return;
    }
    // While the question is open the run waits inside its message pump.
    if (installRunning_ && !CancelRequested && Confirm(kCancelQuestion)) CancelRequested = true;
}

void TForm1::WaitForPackageCheck() {
    if (!packageCheck_) {
        if (!Payload) Payload = std::make_unique<TPayload>(exePath_);
        packageCheck_ =
            std::make_unique<TBackgroundPackageCheck>(exePath_, Payload->PackageStart(), Payload->PackageLength());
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
            PostMessageA(Handle(), WM_CLOSE, 0, 0);
            throw EAbort();
        }
    }
    try {
        packageCheck_->RethrowFailure();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

bool TForm1::FormCloseQuery() {
    if (waitingForCheck_) {
        // The wait ends and closes the window itself.
        closeWhileWaiting_ = true;
        return false;
    }
    if (uninstallRunning_) return false;
    // The close box during an installation asks as the progress page's
    // "Anuluj" does; the run stops at its next check point and the window stays.
    if (installRunning_) {
        BZakClick();
        return false;
    }
    return true;
}

void TForm1::RunInstallation() {
    // A run stopped by a Start-menu folder released the package; another
    // "Instaluj" reads it afresh from the program's own file.
    if (!Payload) Payload = std::make_unique<TPayload>(exePath_);
    if (!registryOwnership_) registryOwnership_ = std::make_shared<TRegistryOwnership>();
    MasterRoot = MasterRootWithBackslash(MasterRoot);
    CancelRequested = false;
    SetControlText(BZak, "Anuluj");

    TInstallationInputs inputs;
    inputs.ChosenFolder = GetControlText(EFolder);
    inputs.MasterRoot = MasterRoot;
    inputs.SystemFolder = SystemFolder;
    inputs.Title = GetControlText(LTytul);
    inputs.DesktopShortcut = IsChecked(CBIkonaPulp);
    inputs.StartMenuFolder = IsChecked(CBFoldStart);
    inputs.ProgramPath = exePath_;
    inputs.PackageStart = Payload->PackageStart();
    inputs.PackageLength = Payload->PackageLength();
    inputs.Ownership = registryOwnership_.get();

    ShowInstallProgress(0, 1);
    // The log may grow past the box's default limit.
    SendMessageA(memoInst, EM_SETLIMITTEXT, 0, 0);
    TWizardRunUi ui(*this);
    installRunning_ = true;
    TInstallationEnd end = TInstallationEnd::Failed;
    try {
        end = ExecuteInstallation(inputs, ui);
    } catch (...) {
        installRunning_ = false;
        throw;
    }
    installRunning_ = false;
    // Only a folder that could not be created leaves the configuration page in
    // front, ready for another "Instaluj".
    installFinished_ =
        end != TInstallationEnd::MasterRootFolderFailed && end != TInstallationEnd::StartMenuFolderFailed;
}

void TForm1::ShowInstallProgress(int64_t done, int64_t total) {
    const int64_t position = total > 0 ? done * kInstallProgressScale / total : 0;
    SendMessageA(ProgressInst, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TForm1::LogStep(const std::string& text, bool newLine) {
    const int length = GetWindowTextLengthA(memoInst);
    SendMessageA(memoInst, EM_SETSEL, length, length);
    const std::string inserted = newLine && length > 0 ? "\r\n" + text : text;
    SendMessageA(memoInst, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(inserted.c_str()));
    if (newLine) SendMessageA(memoInst, EM_LINESCROLL, 0, kLogScrollLines);
    Application().ProcessMessages();
}

}  // namespace devudo
