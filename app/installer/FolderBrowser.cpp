/*
 * Shows the system folder picker, rooted at a given folder when that folder exists. It returns the
 * chosen folder's file-system path, or an empty string when the user cancels or the choice has no
 * such path.
 */
#include "app/installer/FolderBrowser.h"

#include <shlobj.h>

#include <vector>

#include "common/Stream.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// NUL-terminated UTF-16 (a vector: std::wstring would link a wide string class in whole).
std::vector<wchar_t> AnsiToWide(const std::string& text) {
    // Passing -1 makes the length include the terminating NUL. On failure a single NUL is
    // returned, so data() is still a valid empty string.
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::vector<wchar_t>(1, L'\0');
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

// The folder's identifier list; empty when it names no existing folder.
UniqueItemList FolderItemList(const std::string& folder) {
    UniqueItemList list;
    // With no list, pidlRoot stays null and the dialog opens at its default root.
    if (folder.empty() || !FolderExists(folder)) return list;
    std::vector<wchar_t> wide = AnsiToWide(folder);
    // Reset drops whatever a failed parse may have left in the list.
    if (FAILED(SHParseDisplayName(wide.data(), nullptr, list.Receive(), 0, nullptr))) list.Reset();
    return list;
}

}  // namespace

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& rootFolder) {
    UniqueItemList root = FolderItemList(rootFolder);
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = root.Get();
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    // Only file-system folders can be accepted, so virtual items cannot be returned.
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    UniqueItemList chosen(SHBrowseForFolderA(&info));
    if (!chosen) return std::string();
    char path[MAX_PATH] = {};
    // A choice with no file-system path, or one too long for MAX_PATH, gives an empty string.
    if (!SHGetPathFromIDListA(chosen.Get(), path)) return std::string();
    return path;
}

}  // namespace devudo
