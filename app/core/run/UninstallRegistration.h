#pragma once
// The uninstaller an installation leaves in its folder, and the values of its
// entry in the list of installed programs (the key: UninstallKey): the
// installation writes them, the uninstaller finds its folder by them.
namespace devudo {

constexpr const char* kUninstallerFileName = "deinst.exe";

namespace registration {
constexpr const char* kDisplayName = "DisplayName";
constexpr const char* kDisplayIcon = "DisplayIcon";
constexpr const char* kUninstallString = "UninstallString";
constexpr const char* kQuietUninstallString = "QuietUninstallString";
constexpr const char* kInstallLocation = "InstallLocation";
constexpr const char* kEstimatedSize = "EstimatedSize";
constexpr const char* kNoModify = "NoModify";
constexpr const char* kNoRepair = "NoRepair";
constexpr const char* kInstallDate = "InstallDate";
// Written by the package's own registry lines (the designer's "Wersja" and
// "Wydawca"), never by the registration itself: package managers match a
// product by them.
constexpr const char* kDisplayVersion = "DisplayVersion";
constexpr const char* kPublisher = "Publisher";
}  // namespace registration

}  // namespace devudo
