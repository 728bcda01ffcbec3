#include "app/installer/FolderBrowser.h"

#include <shlobj.h>

#include <vector>

#include "common/Stream.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// An item identifier list allocated by the shell.
class ShellItemList {
public:
    ShellItemList() = default;
    explicit ShellItemList(PIDLIST_ABSOLUTE list) : list_(list) {}
    ~ShellItemList() { CoTaskMemFree(list_); }
    ShellItemList(const ShellItemList&) = delete;
    ShellItemList& operator=(const ShellItemList&) = delete;
    PIDLIST_ABSOLUTE Get() const { return list_; }

private:
    PIDLIST_ABSOLUTE list_ = nullptr;
};

std::wstring AnsiToWide(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return std::wstring(wide.data());
}

// The folder's identifier list; null when it names no existing folder.
PIDLIST_ABSOLUTE FolderItemList(const std::string& folder) {
    if (folder.empty() || !FolderExists(folder)) return nullptr;
    std::wstring wide = AnsiToWide(folder);
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(wide.c_str(), nullptr, &list, 0, nullptr))) return nullptr;
    return list;
}

}  // namespace

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& rootFolder) {
    ShellItemList root(FolderItemList(rootFolder));
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = root.Get();
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    ShellItemList chosen(SHBrowseForFolderA(&info));
    if (chosen.Get() == nullptr) return std::string();
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen.Get(), path)) return std::string();
    return path;
}

}  // namespace devudo
