// Start-up: the choice of role from the package appended to the program's own
// file, and the start of that role's pages.
#include "app/Unit1.h"
#include "app/designer/DesignerPages.h"
#include "app/installer/InstallerPages.h"
#include "app/uninstaller/UninstallerPage.h"
#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {

void TForm1::FormCreate() {
    if (!ownPackage_.CarriesPackage()) {
        mode_ = TProgramMode::Designer;
        designer_->StartDesigner(Arguments());
        return;
    }
    // Start-up ends before a damaged program's window is made.
    if (ownPackage_.Role == TPackageRole::Damaged) throw Exception(ownPackage_.Damage);
    std::unique_ptr<TPayload> payload = std::move(ownPackage_.Payload);
    pointAtMainButton_ = payload != nullptr;
    installer_->ShowFirstPage();

    if (ownPackage_.Role == TPackageRole::Uninstaller) {
        mode_ = TProgramMode::Uninstaller;
        const TUninstallerPackage& head = ownPackage_.Head.Uninstaller;
        uninstaller_->StartUninstaller(head);
        designer_->ShowTitle(head.Title);
    } else if (ownPackage_.Role == TPackageRole::Installer) {
        mode_ = TProgramMode::Installer;
        const TInstallerHead& head = ownPackage_.Head.Installer;
        installer_->StartInstaller(head, std::move(payload));
        // The designer's fields hold what the head defines, as far as shown.
        designer_->ShowShortcutName(head.ShortcutName);
    }
    // Any other kind has no layout: the window keeps its design-time texts.
}

}  // namespace devudo
