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
#include "common/Stream.h"
#include "container/Package.h"
#include "container/AppendedPackage.h"
#include "shell/SpecialFolders.h"

namespace devudo {

void TForm1::FormCreate() {
    Payload = std::make_unique<TPayload>(exePath_);
    if (!Payload->HasPayload()) {
        Payload.reset();
        mode_ = TProgramMode::Designer;
        Panel0->BringToFront();
        SetControlText(Handle(), "Instalka programu");
        DesignerStartUp();
        return;
    }

    PanelLic->BringToFront();
    SystemFolder = SpecialFolderPath(CSIDL_SYSTEM);
    SetControlText(EFolder, ProposedInstallFolder());

    TAppendedPackage package(*Payload);
    PackageReader reader = package.Reader();
    int32_t kind = reader.ReadInt32(field::Kind);
    if (kind == kUninstallerPackageKind) {
        mode_ = TProgramMode::Uninstaller;
        ReadUninstallerHead(reader);
    } else if (kind == kInstallerPackageKind) {
        mode_ = TProgramMode::Installer;
        // Checked while the user reads the licence and chooses the folder.
        packageCheck_ =
            std::make_unique<TBackgroundPackageCheck>(exePath_, Payload->PackageStart(), Payload->PackageLength());
        ReadInstallerHead(reader);
    }
    // Any other kind has no layout: the window keeps its design-time texts.
}

void TForm1::ReadUninstallerHead(PackageReader& reader) {
    PanelDeinst->BringToFront();
    std::string title = reader.ReadText(field::Title);
    SetBannerTitle(title);
    SetControlText(ETytul, title);
    Application().SetTitle("Deinstal " + title);
    SetControlText(Handle(), "Deinstalacja programu");
    SetControlText(MemoOdinst, reader.ReadBlob(field::Record));
}

void TForm1::ReadInstallerHead(PackageReader& reader) {
    std::string title = reader.ReadText(field::Title);
    SetBannerTitle(title);
    Application().SetTitle("Devudo " + title);
    SetControlText(Handle(), "Instalacja programu");
    MasterRoot = reader.ReadText(field::MasterRoot);

    // A banner or licence whose count is 0 or below is absent.
    int32_t bannerCount = reader.ReadOptionalCount(field::Banner);
    if (bannerCount > 0) {
        // A banner whose headers promise more than its bytes hold shows as none.
        const std::string banner = reader.InflateBody(bannerCount, field::Banner);
        if (BitmapFits(banner)) Panel1->LoadPicture(banner);
    }
    int32_t licenceCount = reader.ReadOptionalCount(field::Licence);
    if (licenceCount > 0) StringToRichEdit(reader.InflateBody(licenceCount, field::Licence), RELic);

    // A licence with nothing to read (blank lines, an empty RTF) is none.
    const std::string licenceText = RichEditPlainText(RELic);
    bool noLicence = licenceText.find_first_not_of(" \t\r\n") == std::string::npos;
    SetChecked(CBLic, noLicence);
    EnableWindow(CBLic, !noLicence);
    if (noLicence) {
        PanelKonf->BringToFront();
        ShowWindow(BWstecz2, SW_HIDE);
    }

    std::string shortcutName = reader.ReadText(field::ShortcutName);
    SetControlText(Esh, shortcutName);
    bool offered = !shortcutName.empty();
    for (HWND box : {CBIkonaPulp, CBFoldStart}) {
        SetChecked(box, offered);
        EnableWindow(box, offered);
    }
}

}  // namespace devudo
