#pragma once
// The installer's three pages: the licence (PanelLic), the configuration
// (PanelKonf) and the progress page (PanelInst), which shows the installation
// run's log. They hold what the run needs: the package, the master root, the
// system folder and the registry keys made by earlier runs of this process.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/PageFrame.h"
#include "app/core/installer/RegistryScope.h"
#include "container/Package.h"
#include "container/Payload.h"

namespace devudo {

class TInstallerPages {
public:
    static constexpr int kInstallProgressScale = 1000;

    // Makes the pages in the frame's page area, the licence page in front.
    explicit TInstallerPages(TPageFrame& frame);
    ~TInstallerPages();
    TInstallerPages(const TInstallerPages&) = delete;
    TInstallerPages& operator=(const TInstallerPages&) = delete;

    // Any program carrying a package opens on the licence page with the
    // proposed folder.
    void ShowFirstPage();
    // An installer: the head's texts, banner, licence and shortcut offer, and
    // the whole-package check started in the background. The pages act on
    // their buttons from now on.
    void StartInstaller(const TInstallerHead& head, std::unique_ptr<TPayload> payload);
    // The installation is the current user's (/CURRENTUSER): the user's own
    // programs folder is proposed, and the run registers it as the user's.
    void InstallForCurrentUser();

    // Asked before the window closes: false keeps it open (a wait for the
    // package check ends and closes it itself; during a run the close asks
    // as "Anuluj" does).
    bool MayClose();
    // The installation replaces a file only at the next start of the system.
    bool RestartNeeded() const { return restartNeeded_; }

    // The handlers; the pages behind the progress page keep their controls
    // and a key press can still reach one of them, so these do nothing once
    // the installation has started.
    void UpdateNextButton();
    void ShowConfigurationPage();
    void ShowLicencePage();
    void ChooseFolder();
    void AskToCancel();
    void StartInstallation();
    void CancelOrFinish();
    // The names the design gives the handlers.
    void CBLicClick() { UpdateNextButton(); }
    void BOKClick() { ShowConfigurationPage(); }
    void BWstecz2Click() { ShowLicencePage(); }
    void SpeedButton1Click() { ChooseFolder(); }
    void BCancelClick() { AskToCancel(); }
    void BOK2Click() { StartInstallation(); }
    void BZakClick() { CancelOrFinish(); }

    void RunInstallation();
    void ClearLog();
    void LogStep(const std::string& text, bool newLine);
    // The progress bar at done of total (kInstallProgressScale steps across).
    void ShowInstallProgress(int64_t done, int64_t total);

    std::unique_ptr<TPanel> PanelInst, PanelKonf, PanelLic;
    // Licence page.
    HWND Label1 = nullptr, RELic = nullptr, CBLic = nullptr, BOK = nullptr, BCancel = nullptr;
    // Configuration page.
    HWND Label2 = nullptr, EFolder = nullptr, CBIkonaPulp = nullptr, CBFoldStart = nullptr, BOK2 = nullptr,
         BCancel2 = nullptr, BWstecz2 = nullptr, SpeedButton1 = nullptr;
    // Progress page; beside the log, how far the installation has come.
    HWND Label3 = nullptr, BZak = nullptr, memoInst = nullptr, ProgressInst = nullptr;

private:
    // The progress page as the installation run sees it.
    class TRunUi;
    void CreateLicencePage();
    void CreateConfigurationPage();
    void CreateProgressPage();
    void ConnectHandlers();
    // The proposed folder of the installation's scope into the folder box.
    void ProposeFolder();
    bool Idle() const { return !installRunning_ && !installFinished_; }
    void WaitForPackageCheck();
    // The package as read from the program's own file; read again after a
    // run that released it.
    TPayload& ReadPayload();

    TPageFrame& frame_;
    bool started_ = false;
    std::unique_ptr<TPayload> payload_;
    std::string masterRoot_;
    std::string systemFolder_;
    TInstallScope scope_ = TInstallScope::AllUsers;
    bool cancelRequested_ = false;
    // A run in progress, and an installation that has ended with "Zakończ".
    // Registry keys and values made by earlier installation runs of this
    // process count as the product's in a later one.
    bool installRunning_ = false;
    bool installFinished_ = false;
    bool restartNeeded_ = false;
    std::shared_ptr<class TRegistryOwnership> registryOwnership_;
    // The whole-package check started with the installer; "Instaluj" waits for
    // it (waitingForCheck_), and a close asked meanwhile ends the wait.
    std::unique_ptr<class TBackgroundPackageCheck> packageCheck_;
    bool waitingForCheck_ = false;
    bool closeWhileWaiting_ = false;
    // The log's open line and its widest line so far, in pixels: the
    // horizontal scroll bar stands only while a line is wider than the box.
    int logLineWidth_ = 0;
    int logWidest_ = 0;
};

}  // namespace devudo
