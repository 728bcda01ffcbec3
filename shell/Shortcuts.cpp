/*
 * Writes .lnk files through the shell's ShellLink COM object. Both public creators build a link
 * path and pass it to SaveShellLink, which sets the target and its working folder and then saves
 * through IPersistFile. COM must already be initialised on the calling thread.
 */
#include "shell/Shortcuts.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/TextUtils.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

bool SaveShellLink(const std::string& linkPath, const std::string& target) {
    // An empty link path writes nothing.
    if (linkPath.empty()) return false;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())))
        return false;
    ComPtr<IPersistFile> file;
    // The link is written through its IPersistFile interface; without that interface nothing is
    // saved.
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid()))) return false;
    // The results of SetPath and SetWorkingDirectory are not checked; only Save decides the return
    // value.
    link->SetPath(Widen(target).c_str());
    link->SetWorkingDirectory(Widen(ShortcutWorkingFolder(target)).c_str());
    return SUCCEEDED(file->Save(Widen(linkPath).c_str(), FALSE));
}

}  // namespace

std::string ShortcutWorkingFolder(const std::string& target) {
    // For example, "C:\App\run.exe" gives "C:\App", and "run.exe" gives "".
    size_t backslash = target.rfind('\\');
    return backslash == std::string::npos ? std::string() : target.substr(0, backslash);
}

bool CreateShortcut(int folderCode, const std::string& target, const std::string& linkName) {
    std::string folder = SpecialFolderPath(folderCode);
    if (folder.empty()) return false;
    // The folder already ends in a backslash (SpecialFolderFromSystem adds it), so linkName is
    // appended directly.
    return SaveShellLink(ChangeFileExt(folder + linkName, ".lnk"), target);
}

bool CreateFolderShortcut(const std::string& folder, const std::string& target) {
    if (folder.empty()) return false;
    // Here the folder may lack a backslash, so one is added before the target's file name.
    return SaveShellLink(ChangeFileExt(IncludeTrailingBackslash(folder) + ExtractFileName(target), ".lnk"), target);
}

}  // namespace devudo
