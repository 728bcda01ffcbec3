// Start-up: the choice of role from the package appended to the program's own
// file, and the filling of the window for that role.
#include <shlobj.h>

#include "app/installer/BackgroundPackageCheck.h"
#include "app/installer/InstallFolder.h"
#include "app/ui/Application.h"
#include "app/ui/RichEditText.h"
#include "app/Unit1.h"
#include "common/BitmapCheck.h"
#include "common/Blob.h"
#include "common/Errors.h"
#include "container/Package.h"
#include "shell/SpecialFolders.h"

namespace devudo {

void TForm1::FormCreate() {
    if (!ownPackage_.CarriesPackage()) {
        mode_ = TProgramMode::Designer;
        Panel0->BringToFront();
        SetControlText(Handle(), "Instalka programu");
        DesignerStartUp();
        return;
    }
    // Start-up ends before a damaged program's window is made.
    if (ownPackage_.Role == TPackageRole::Damaged) throw Exception(ownPackage_.Damage);
    Payload = std::move(ownPackage_.Payload);

    PanelLic->BringToFront();
    SystemFolder = SpecialFolderPath(CSIDL_SYSTEM);
    SetControlText(EFolder, ProposedInstallFolder());

    if (ownPackage_.Role == TPackageRole::Uninstaller) {
        mode_ = TProgramMode::Uninstaller;
        ReadUninstallerHead(ownPackage_.Head.Uninstaller);
    } else if (ownPackage_.Role == TPackageRole::Installer) {
        mode_ = TProgramMode::Installer;
        // Checked while the user reads the licence and chooses the folder.
        packageCheck_ =
            std::make_unique<TBackgroundPackageCheck>(exePath_, Payload->PackageStart(), Payload->PackageLength());
        ReadInstallerHead(ownPackage_.Head.Installer);
    }
    // Any other kind has no layout: the window keeps its design-time texts.
}

void TForm1::ReadUninstallerHead(const TUninstallerPackage& head) {
    PanelDeinst->BringToFront();
    SetBannerTitle(head.Title);
    SetControlText(ETytul, head.Title);
    Application().SetTitle("Deinstal " + head.Title);
    SetControlText(Handle(), "Deinstalacja programu");
    SetControlText(MemoOdinst, head.Record);
}

void TForm1::ReadInstallerHead(const TInstallerHead& head) {
    SetBannerTitle(head.Title);
    Application().SetTitle("Devudo " + head.Title);
    SetControlText(Handle(), "Instalacja programu");
    MasterRoot = head.MasterRoot;

    // A banner whose headers promise more than its bytes hold shows as none.
    if (!head.Banner.empty() && BitmapFits(head.Banner)) Panel1->LoadPicture(head.Banner);
    if (!head.Licence.empty()) StringToRichEdit(head.Licence, RELic);

    // A licence with nothing to read (blank lines, an empty RTF) is none.
    const std::string licenceText = RichEditPlainText(RELic);
    bool noLicence = licenceText.find_first_not_of(" \t\r\n") == std::string::npos;
    SetChecked(CBLic, noLicence);
    EnableWindow(CBLic, !noLicence);
    if (noLicence) {
        PanelKonf->BringToFront();
        ShowWindow(BWstecz2, SW_HIDE);
    }

    const std::string& shortcutName = head.ShortcutName;
    SetControlText(Esh, shortcutName);
    bool offered = !shortcutName.empty();
    for (HWND box : {CBIkonaPulp, CBFoldStart}) {
        SetChecked(box, offered);
        EnableWindow(box, offered);
    }
}

}  // namespace devudo
