#pragma once
// TForm1: the one main window of all three roles, the frame of their pages.
// The banner strip runs across the top; below it the pages are panels stacked
// in one page area: the designer's (Panel0), the installer's licence,
// configuration and progress pages (PanelLic, PanelKonf, PanelInst) and the
// uninstaller's page (PanelDeinst). Each role's pages are an object of their
// own; start-up (FormCreate) chooses the role from the package appended to the
// program's own file and starts that role's pages.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PageFrame.h"
#include "container/AppendedPackage.h"

namespace devudo {

class TDesignerPages;
class TInstallerPages;
class TUninstallerPage;

enum class TProgramMode { Designer, Installer, Uninstaller, Unknown };

class TForm1 final : public TWindow {
public:
    static constexpr int kWidth = 546;
    static constexpr int kHeight = 349;

    // Creates the window with its pages and runs FormCreate for the program
    // file at exePath with the given command-line arguments. The window is not
    // shown yet: Show does that and runs FormShow.
    TForm1(const std::string& exePath, std::vector<std::string> arguments);
    // The same with the program file's package as start-up has read it.
    TForm1(const std::string& exePath, std::vector<std::string> arguments, TOwnPackage package);
    ~TForm1() override;

    void Show(int showCommand);
    TProgramMode Mode() const { return mode_; }
    const std::string& ExePath() const { return frame_->ExePath(); }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    TDesignerPages& Designer() { return *designer_; }
    TInstallerPages& Installer() { return *installer_; }
    TUninstallerPage& Uninstaller() { return *uninstaller_; }

    void FormCreate();
    void FormShow();
    // Asked before the window closes (close box, Alt+F4): false keeps it open.
    bool FormCloseQuery();
    // How the window's role ended, as the program's exit code: the
    // installer's and uninstaller's pages tell; the designer ends with 0.
    int ExitCode() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<TPageFrame> frame_;
    std::vector<std::string> arguments_;
    TOwnPackage ownPackage_;
    TProgramMode mode_ = TProgramMode::Unknown;
    // The pointer is put on the main button of the page in front at Show.
    bool pointAtMainButton_ = false;
    // The pages of every role are made, the chosen role's brought forward.
    // ~TForm1 destroys the window while they and their handlers still stand.
    std::unique_ptr<TDesignerPages> designer_;
    std::unique_ptr<TUninstallerPage> uninstaller_;
    std::unique_ptr<TInstallerPages> installer_;
};

}  // namespace devudo
