#pragma once
// TForm1: the one main window of all three roles. The banner strip runs across
// the top; below it the pages are panels stacked in one page area: the designer
// (Panel0), the installer's licence, configuration and progress pages
// (PanelLic, PanelKonf, PanelInst) and the uninstaller's page (PanelDeinst).
// Start-up (FormCreate) chooses the role from the package appended to the
// program's own file and fills the window for it.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/CheckListBox.h"
#include "app/ui/Controls.h"
#include "app/ui/ValueListEditor.h"
#include "app/ui/Window.h"
#include "container/AppendedPackage.h"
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
    // The same with the program file's package as start-up has read it.
    TForm1(const std::string& exePath, std::vector<std::string> arguments, TOwnPackage package);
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
    // Beside the log: how far the installation has come.
    HWND ProgressInst = nullptr;
    // Uninstaller page.
    HWND Label11 = nullptr, MemoOdinst = nullptr, BOdinst = nullptr, Button2 = nullptr;
    // Designer pages (inside Panel0).
    HWND PageControl1 = nullptr;
    std::unique_ptr<TPanel> TSStart, TSLic, TSFiles, TSrg, TSKomend, TSEnd;
    HWND SBLoad = nullptr, SBLoadAdd = nullptr, SBAssoc = nullptr, ETytul = nullptr, EBaner = nullptr,
         SBBaner = nullptr;
    HWND ELic = nullptr, SBLic = nullptr;
    HWND EMasterRoot = nullptr, Esh = nullptr, LBFiles = nullptr, SBAddFile = nullptr;
    HWND VLEreg = nullptr, SBWczytajRG = nullptr, SBClearRG = nullptr;
    HWND MemoKomend = nullptr, MemoDeinst = nullptr;
    HWND SBSave = nullptr, SBSaveToPayload = nullptr;
    // The objects behind LBFiles (its list box) and VLEreg (the grid window).
    std::unique_ptr<TCheckListBox> FileList;
    std::unique_ptr<TValueListEditor> RegistryGrid;

    void FormCreate();
    void FormShow();
    // The banner title: the label's text, repainted over the strip.
    void SetBannerTitle(const std::string& title);

    // Installer wizard.
    void CBLicClick();
    void BOKClick();
    void BWstecz2Click();
    void SpeedButton1Click();
    void BOK2Click();
    void BCancelClick();
    void BZakClick();
    void RunInstallation();
    void LogStep(const std::string& text, bool newLine);
    // The progress bar at done of total (kInstallProgressScale steps across).
    void ShowInstallProgress(int64_t done, int64_t total);
    static constexpr int kInstallProgressScale = 1000;
    // Registers the click handlers of the installer's and the uninstaller's pages.
    void ConnectInstallerHandlers();
    // Asked before the window closes (close box, Alt+F4): false keeps it open.
    bool FormCloseQuery();

    // Uninstaller.
    void BOdinstClick();
    void Button2Click();
    void ShowRecordLine(int line);

    // Designer.
    void ETytulChange();
    void SBBanerClick();
    void SBLicClick();
    void SBAddFileClick();
    void LBFilesDblClick();
    void LBFilesDragDrop(int targetIndex);
    void LBFilesKeyUp(WORD key);
    void SBClearRGClick();
    void SBLoadClick();
    void SBSaveClick();
    void SBLoadAddClick();
    void SBWczytajRGClick();
    void LoadDefinition(const std::string& path);
    void SBSaveToPayloadClick();
    // Heard on the packing thread of "Utwórz instalkę" at each of its check
    // points (before each file, after each block read): tests hold the build
    // there to watch its window.
    std::function<void()> BuildCheckPoint;
    void SBAssocClick();
    // Brings designer page index (0 "Start" .. 5 "Koniec") forward, as a
    // click on its tab does.
    void ShowDesignerPage(int index);
    // The definition held by the designer's controls, and the way back.
    TDefinition DefinitionFromControls();
    void DefinitionToControls(const TDefinition& definition);
    // True when ".lc" files are registered with this very program file.
    bool DefinitionFilesAssociated() const;

    // Handlers are registered by the code that creates the controls: a command
    // code (BN_CLICKED, EN_CHANGE, LBN_DBLCLK …) of a control, or a WM_NOTIFY
    // code of a common control.
    using CommandHandler = std::function<void()>;
    using NotifyHandler = std::function<LRESULT(NMHDR*)>;
    void OnCommand(HWND control, WORD code, CommandHandler handler);
    void OnClick(HWND control, CommandHandler handler) { OnCommand(control, BN_CLICKED, std::move(handler)); }
    void OnNotify(HWND control, UINT code, NotifyHandler handler);
    HFONT FormFont() const { return static_cast<HFONT>(formFont_.Get()); }
    // A tool tip shown when the pointer rests on the control.
    void AddHint(HWND control, const std::string& text);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void CreateLicencePage();
    void CreateConfigurationPage();
    void CreateProgressPage();
    void CreateUninstallerPage();
    // The designer's page control and its six pages, inside Panel0; one
    // function per page, then the pages' handlers.
    void CreateDesignerPages();
    void CreateDesignerStartPage();
    void CreateDesignerLicencePage();
    void CreateDesignerFilesPage();
    void CreateDesignerRegistryPage();
    void CreateDesignerCommandsPage();
    void CreateDesignerEndPage();
    void ConnectDesignerHandlers();
    // The designer's own start-up checks (association button, a definition set
    // named on the command line).
    void DesignerStartUp();
    void ReadInstallerHead(const TInstallerHead& head);
    void ReadUninstallerHead(const TUninstallerPackage& head);

    std::string exePath_;
    std::vector<std::string> arguments_;
    TOwnPackage ownPackage_;
    TProgramMode mode_ = TProgramMode::Unknown;
    UniqueGdiObject formFont_;
    UniqueGdiObject titleFont_;
    HWND toolTips_ = nullptr;
    std::map<std::pair<HWND, WORD>, CommandHandler> commandHandlers_;
    std::map<std::pair<HWND, UINT>, NotifyHandler> notifyHandlers_;

    // Installer and uninstaller runs: a run in progress, and an installation that
    // has ended with "Zakończ". Registry keys and values made by earlier
    // installation runs of this process count as the product's in a later one.
    bool installRunning_ = false;
    bool installFinished_ = false;
    bool uninstallRunning_ = false;
    std::shared_ptr<class TRegistryOwnership> registryOwnership_;
    // The whole-package check started with the installer; "Instaluj" waits for
    // it (waitingForCheck_), and a close asked meanwhile ends the wait.
    std::unique_ptr<class TBackgroundPackageCheck> packageCheck_;
    bool waitingForCheck_ = false;
    bool closeWhileWaiting_ = false;
    void WaitForPackageCheck();
};

}  // namespace devudo
