/*
 * Shows the shell's folder picker and returns the chosen folder's path. An existing rootFolder is
 * first turned into an item identifier list that roots the tree. The item list the dialog returns
 * is then turned back into a file-system path.
 */
#include "shell/FolderBrowser.h"

#include <shlobj.h>

#include "common/Stream.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// The folder's identifier list; empty when it names no existing folder.
UniqueItemList FolderItemList(const std::string& folder) {
    UniqueItemList list;
    if (folder.empty() || !FolderExists(folder)) return list;
    // A failed parse resets the list, so the dialog starts at the top of the namespace instead of
    // using a partial result.
    if (FAILED(SHParseDisplayName(Widen(folder).c_str(), nullptr, list.Receive(), 0, nullptr))) list.Reset();
    return list;
}

}  // namespace

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& rootFolder) {
    UniqueItemList root = FolderItemList(rootFolder);
    const WideString wideTitle = Widen(title);
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pidlRoot = root.Get();
    info.pszDisplayName = displayName;
    info.lpszTitle = wideTitle.c_str();
    // With this flag, OK is refused for virtual items that have no file-system path.
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    UniqueItemList chosen(SHBrowseForFolderW(&info));
    if (!chosen) return std::string();
    wchar_t path[MAX_PATH] = {};
    // The buffer is MAX_PATH wide, the size SHGetPathFromIDListW writes into. A false return gives
    // "".
    if (!SHGetPathFromIDListW(chosen.Get(), path)) return std::string();
    return Narrow(path);
}

}  // namespace devudo
