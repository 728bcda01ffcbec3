#pragma once
// The uninstaller's page (PanelDeinst): the record box, which the uninstall
// run rewrites line by line into its log, "Odinstaluj" and "Anuluj".
#include <windows.h>

#include <memory>
#include <string>

#include "app/PageFrame.h"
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
    // The removal left a file or folder to the next start of the system.
    bool RestartNeeded() const { return restartNeeded_; }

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
    bool restartNeeded_ = false;
};

}  // namespace devudo
