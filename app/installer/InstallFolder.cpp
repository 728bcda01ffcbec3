/*
 * Computes the installation folder and decides, before anything is written, whether a chosen
 * folder may be used. FolderRefusalText joins the chosen folder with the master root. It checks
 * path lengths against the package's longest entries first, and only then reads an uninstaller
 * already there. Package contents are read through TAppendedPackage and the installer or
 * uninstaller readers. A read failure is tolerated wherever the whole-package check reports the
 * damage instead.
 */
#include "app/installer/InstallFolder.h"

#include <windows.h>
#include <shlobj.h>

#include "app/installer/InstallationRun.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/AppendedPackage.h"
#include "container/InstallerPackageReader.h"
#include "container/Package.h"
#include "container/Payload.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// Where Windows keeps the user's programs: a missing folder is made by the
// installation like any chosen one.
std::string UserProgramsFolder() {
    const std::string local = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    // The special folder ends with its backslash, so the result is <local>\Programs\. When the
    // lookup fails, the empty string is passed on.
    return local.empty() ? local : local + "Programs\\";
}

}  // namespace

std::string ProposedInstallFolder(TInstallScope scope) {
    if (scope == TInstallScope::CurrentUser) return UserProgramsFolder();
    std::string folder = SpecialFolderPath(CSIDL_PROGRAM_FILES);
    // The fallback is used only when the literal folder exists, so a missing one still gives an
    // empty proposal.
    if (folder.empty() && FolderExists("C:\\Program Files")) folder = "C:\\Program Files";
    return folder;
}

TSpecialFolders LookUpSpecialFolders(bool desktopShortcut, bool startMenuFolder) {
    TSpecialFolders folders;
    folders.System = SpecialFolderPath(CSIDL_SYSTEM);
    // Only the folders the run needs are looked up, so an unneeded one can neither refuse the run
    // nor fail it.
    if (desktopShortcut) folders.Desktop = SpecialFolderPath(CSIDL_DESKTOP);
    if (startMenuFolder) folders.Programs = SpecialFolderPath(CSIDL_PROGRAMS);
    return folders;
}

std::string AbsoluteFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    const WideString wide = Widen(folder);
    // With a zero buffer the call returns the size needed, including the terminating NUL.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return folder;
    WideString full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
    // The second call returns the length without the NUL. A value at or above needed means the
    // result did not fit, so the folder is kept as given.
    if (written == 0 || written >= needed) return folder;
    full.resize(written);
    // A relative folder taken from a current folder with a foreign name is refused.
    return Narrow(full);
}

bool EnsureChosenFolder(const std::string& folder) {
    // CreateDirectoryW makes only the last level, so a missing parent makes this false.
    return FolderExists(folder) || CreateDirectoryW(Widen(folder).c_str(), nullptr);
}

std::string OtherProductText(const std::string& chosenFolder, const std::string& masterRoot, const std::string& title) {
    // Example: chosen "D:\Apps" with master root "Tools\Demo" gives "D:\Apps\Tools\Demo\".
    const std::string folder = IncludeTrailingBackslash(chosenFolder) + MasterRootWithBackslash(masterRoot);
    const std::string uninstaller = folder + kUninstallerFileName;
    if (!FileExists(uninstaller)) return std::string();
    // Only an uninstaller of this title is replaced: whatever else stands
    // there (another program, a damaged copy, an empty file) is someone's.
    const std::string notOurs = "Plik " + uninstaller + " nie jest deinstalatorem programu „" + title +
                                "”. Zostałby zastąpiony; wybierz inny folder.";
    std::string other;
    try {
        TPayload payload(uninstaller);
        // A file with no appended payload cannot be this installer's uninstaller.
        if (!payload.HasPayload()) return notOurs;
        TAppendedPackage package(payload);
        PackageReader reader = package.Reader();
        TPackageHead head;
        ReadPackageHead(reader, head);
        // A package of another kind is no uninstaller, even when it can be read.
        if (head.Kind != kUninstallerPackageKind) return notOurs;
        other = head.Uninstaller.Title;
    } catch (const std::exception&) {
        return notOurs;
    }
    // The same title means a reinstallation, which may replace its own uninstaller.
    if (other == title) return std::string();
    return "W folderze " + folder + " jest zainstalowany inny program: „" + other +
           "”. Jego deinstalator zostałby zastąpiony; wybierz inny folder.";
}

namespace {

// The longest of the package's file paths and of the folders they lie in
// (a chain's deepest folder is its longest); what cannot be read is left to
// the whole-package check, which names the damage.
struct TLongestPaths {
    // The longest file name, with its folder part, relative to the installation folder.
    std::string File;
    std::string Folder;  // without its trailing backslash; "" when all files are bare
};

TLongestPaths LongestPaths(const TPayload& payload) {
    TLongestPaths longest;
    try {
        TAppendedPackage packageFile(payload);
        PackageReader reader = packageFile.Reader();
        TInstallerPackageReader package(reader);
        package.SkipTo(TInstallerField::FileCount);
        package.TakeInt32();
        while (package.Field() == TInstallerField::FileName) {
            const TPackageFileHead head = package.TakeFileHead();
            if (head.Name.size() > longest.File.size()) longest.File = head.Name;
            // The folder part is the name up to its last backslash. For example, "doc\pl\a.txt"
            // gives "doc\pl" with length 6, which is compared with the longest folder so far. A
            // bare name has none.
            const size_t folderEnd = head.Name.rfind('\\');
            if (folderEnd != std::string::npos && folderEnd > longest.Folder.size())
                longest.Folder = head.Name.substr(0, folderEnd);
            package.Skip();
        }
    } catch (const std::exception&) {
    }
    return longest;
}

std::string TooLongText(const std::string& path, size_t limit) {
    return "Ścieżka " + path + " miałaby " + std::to_string(path.size()) + " znaków, a Windows pozwala na najwyżej " +
           std::to_string(limit) + "; wybierz krótszy folder.";
}

}  // namespace

std::string PathTooLongText(const std::string& installationFolder, const std::string& longestFileName,
                            const std::string& longestSubfolder) {
    // Drops the trailing backslash that the caller's folder always carries. For example, "C:\A\"
    // is checked as "C:\A".
    const std::string folder = installationFolder.substr(0, installationFolder.size() - 1);
    if (folder.size() > kMaxFolderPathLength) return TooLongText(folder, kMaxFolderPathLength);
    // The subfolder has no trailing backslash, so it is measured against the folder limit as a
    // plain folder path.
    const std::string subfolder = installationFolder + longestSubfolder;
    if (!longestSubfolder.empty() && subfolder.size() > kMaxFolderPathLength)
        return TooLongText(subfolder, kMaxFolderPathLength);
    const std::string uninstaller = kUninstallerFileName;
    // The uninstaller's name counts whenever it is longer than every package file.
    const std::string& name = longestFileName.size() > uninstaller.size() ? longestFileName : uninstaller;
    const std::string path = installationFolder + name;
    // Example: a 250-character folder plus a 10-character name gives 260, which is over 259 and
    // refused.
    if (path.size() > kMaxFilePathLength) return TooLongText(path, kMaxFilePathLength);
    return std::string();
}

std::string FolderRefusalText(const std::string& chosenFolder, const std::string& masterRoot, const std::string& title,
                              const TPayload& payload) {
    const std::string folder = IncludeTrailingBackslash(chosenFolder) + MasterRootWithBackslash(masterRoot);
    const TLongestPaths longest = LongestPaths(payload);
    const std::string tooLong = PathTooLongText(folder, longest.File, longest.Folder);
    // The uninstaller is opened only when all lengths fit, so a refusal for length is reported
    // first.
    return tooLong.empty() ? OtherProductText(chosenFolder, masterRoot, title) : tooLong;
}

std::string ScopeRefusalText(TInstallScope scope, const std::string& title, const TPayload& payload) {
    if (scope != TInstallScope::CurrentUser) return std::string();
    std::string registryText;
    try {
        TAppendedPackage packageFile(payload);
        PackageReader reader = packageFile.Reader();
        TInstallerPackageReader package(reader);
        package.SkipTo(TInstallerField::RegistryText);
        registryText = package.TakeBlob();
    } catch (const std::exception&) {
        // An unreadable package is not refused here; the background check reports it.
        return std::string();
    }
    return CurrentUserRegistryRefusal(registryText, title);
}

std::string FolderNotCreatedText(const std::string& path) { return "Nie mogę utworzyć folderu " + path; }

}  // namespace devudo
