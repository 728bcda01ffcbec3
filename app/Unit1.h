#pragma once
// TForm1: the one main window of all three roles. The banner strip runs across
// the top; below it the pages are panels stacked in one page area: the designer
// (Panel0), the installer's licence, configuration and progress pages
// (PanelLic, PanelKonf, PanelInst) and the uninstaller's page (PanelDeinst).
// Start-up (FormCreate) chooses the role from the package appended to the
// program's own file and fills the window for it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Window.h"
#include "container/Payload.h"
#include "shell/WinHandles.h"

namespace devudo {

enum class TProgramMode { Designer, Installer, Uninstaller, Unknown };

class TForm1 : public TWindow {
public:
    static constexpr int kWidth = 546;
    static constexpr int kHeight = 349;
    static constexpr int kBannerHeight = 73;
    static constexpr int kPageWidth = 530;
    static constexpr int kPageHeight = 238;

    // Creates the window with its controls and runs FormCreate for the program
    // file at exePath with the given command-line arguments. The window is not
    // shown yet: Show does that and runs FormShow.
    TForm1(const std::string& exePath, std::vector<std::string> arguments);
    ~TForm1() override;

    void Show(int showCommand);
    TProgramMode Mode() const { return mode_; }
    const std::string& ExePath() const { return exePath_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // Fields that start-up sets and the runs read.
    std::unique_ptr<TPayload> Payload;
    std::string SystemFolder;
    std::string MasterRoot;
    bool CancelRequested = false;

    // Banner strip and pages.
    std::unique_ptr<TBannerPanel> Panel1;
    HWND LTytul = nullptr;
    std::unique_ptr<TPanel> Panel0, PanelLic, PanelKonf, PanelInst, PanelDeinst;

    // Licence page.
    HWND Label1 = nullptr, RELic = nullptr, CBLic = nullptr, BOK = nullptr, BCancel = nullptr;
    // Configuration page.
    HWND Label2 = nullptr, EFolder = nullptr, CBIkonaPulp = nullptr, CBFoldStart = nullptr, BOK2 = nullptr,
         BCancel2 = nullptr, BWstecz2 = nullptr, SpeedButton1 = nullptr;
    // Progress page.
    HWND Label3 = nullptr, BZak = nullptr, memoInst = nullptr;
    // Uninstaller page.
    HWND Label11 = nullptr, MemoOdinst = nullptr, BOdinst = nullptr, Button2 = nullptr;
    // Designer fields that start-up fills in the other roles too.
    HWND ETytul = nullptr, Esh = nullptr;

    void FormCreate();
    void FormShow();
    // The banner title: the label's text, repainted over the strip.
    void SetBannerTitle(const std::string& title);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A click or other notification of a control.
    virtual void OnCommand(int id, int code, HWND control);

private:
    void CreateControls();
    void CreateLicencePage();
    void CreateConfigurationPage();
    void CreateProgressPage();
    void CreateUninstallerPage();
    void CreateDesignerPage();
    // The designer's own start-up checks (association button, a definition set
    // named on the command line).
    void DesignerStartUp();
    void ReadInstallerHead(class PackageReader& reader);
    void ReadUninstallerHead(class PackageReader& reader);
    void AddHint(HWND control, const std::string& text);

    std::string exePath_;
    std::vector<std::string> arguments_;
    TProgramMode mode_ = TProgramMode::Unknown;
    UniqueGdiObject formFont_;
    UniqueGdiObject titleFont_;
    HWND toolTips_ = nullptr;
};

}  // namespace devudo
