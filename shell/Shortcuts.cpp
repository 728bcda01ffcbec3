#include "shell/Shortcuts.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "common/TextUtils.h"
#include "shell/SpecialFolders.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// IPersistFile takes the link's path in UTF-16; the program's paths are in the
// ANSI code page. The result ends with a NUL; empty when it cannot be made.
// (A vector, not std::wstring: that would link a wide string class in whole.)
std::vector<wchar_t> AnsiToWide(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (text.empty() || length <= 0) return std::vector<wchar_t>();
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

bool SaveShellLink(const std::string& linkPath, const std::string& target) {
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.ReceiveVoid())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid()))) return false;
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(ShortcutWorkingFolder(target).c_str());
    const std::vector<wchar_t> widePath = AnsiToWide(linkPath);
    if (widePath.empty()) return false;
    return SUCCEEDED(file->Save(widePath.data(), FALSE));
}

}  // namespace

std::string ShortcutWorkingFolder(const std::string& target) {
    size_t backslash = target.rfind('\\');
    return backslash == std::string::npos ? std::string() : target.substr(0, backslash);
}

bool CreateShortcut(int folderCode, const std::string& target, const std::string& linkName) {
    std::string folder = SpecialFolderPath(folderCode);
    if (folder.empty()) return false;
    return SaveShellLink(ChangeFileExt(folder + linkName, ".lnk"), target);
}

bool CreateFolderShortcut(const std::string& folder, const std::string& target) {
    if (folder.empty()) return false;
    return SaveShellLink(ChangeFileExt(IncludeTrailingBackslash(folder) + ExtractFileName(target), ".lnk"), target);
}

}  // namespace devudo
