#pragma once
// The uninstaller's page (PanelDeinst): the record box, which the uninstall
// run rewrites line by line into its log, "Odinstaluj" and "Anuluj".
#include <windows.h>

#include <memory>
#include <string>

#include "app/PageFrame.h"
#include "app/core/ExitCodes.h"
#include "container/Package.h"

namespace devudo {

class TUninstallerPage {
public:
    explicit TUninstallerPage(TPageFrame& frame);
    TUninstallerPage(const TUninstallerPage&) = delete;
    TUninstallerPage& operator=(const TUninstallerPage&) = delete;

    // An uninstaller: the page in front with the record, the titles the
    // product's. "Odinstaluj" acts from now on.
    void StartUninstaller(const TUninstallerPackage& head);
    // Asked before the window closes: a run cannot be stopped half-way.
    bool MayClose() const { return !uninstallRunning_; }
    // The program's exit code once the window has closed: cancelled until a
    // removal has gone to its end (app/core/ExitCodes.h).
    int ExitCode() const { return exitCode_; }

    void StartUninstall();
    void CloseWindow();
    // The names the design gives the handlers.
    void BOdinstClick() { StartUninstall(); }
    void Button2Click() { CloseWindow(); }
    // Scrolls the record box so that the line is in view.
    void ShowRecordLine(int line);

    std::unique_ptr<TPanel> PanelDeinst;
    HWND Label11 = nullptr, MemoOdinst = nullptr, BOdinst = nullptr, Button2 = nullptr;

private:
    // The record box as the uninstall run sees it.
    class TRecordBoxUi;

    TPageFrame& frame_;
    bool started_ = false;
    std::string title_;
    bool uninstallRunning_ = false;
    int exitCode_ = kExitCancelled;
};

}  // namespace devudo
