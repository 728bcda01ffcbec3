#include "shell/FileDialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/FileDialogRules.h"
#include "shell/SystemLibraries.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// Room for the chosen path, in characters; a choice of several files holds
// their folder and every name.
constexpr size_t kFileBufferSize = 1024;
constexpr size_t kManyFilesBufferSize = 32768;

enum class DialogKind { Open, Save };

using FileDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);

// The common dialogs' library, loaded at the first dialog and kept: installers
// and uninstallers, which never show one, do without it.
FileDialogFunction DialogFunction(DialogKind kind) {
    static const HMODULE library = LoadSystemLibrary("comdlg32.dll");
    if (library == nullptr) return nullptr;
    return reinterpret_cast<FileDialogFunction>(reinterpret_cast<void*>(
        GetProcAddress(library, kind == DialogKind::Open ? "GetOpenFileNameW" : "GetSaveFileNameW")));
}

// The dialog's answer for several files: the folder and then each name, each
// ended by a zero, an empty one after the last; one file alone is its path.
std::vector<std::string> ChosenFiles(const wchar_t* answer) {
    const std::string first = Narrow(answer);
    const wchar_t* name = answer + wcslen(answer) + 1;
    if (*name == L'\0') return {first};
    std::vector<std::string> paths;
    for (; *name != L'\0'; name += wcslen(name) + 1) paths.push_back(IncludeTrailingBackslash(first) + Narrow(name));
    return paths;
}

// One dialog, made and destroyed by this call; none when cancelled.
std::vector<std::string> RunFileDialog(DialogKind kind, HWND owner, const std::string& filter,
                                       const std::string& startName, const std::string& title, bool many = false) {
    // The filter's form holds zeros between its parts: widened whole.
    const WideString filterForm = Widen(FilterToDialogForm(filter));
    const FileDialogStart start = DialogStartFor(startName);
    const WideString folder = Widen(start.folder), caption = Widen(title);
    std::vector<wchar_t> file(many ? kManyFilesBufferSize : kFileBufferSize, L'\0');
    Widen(start.name).copy(file.data(), file.size() - 1);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filterForm.empty() ? nullptr : filterForm.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (kind == DialogKind::Save) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (many) dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;

    const FileDialogFunction run = DialogFunction(kind);
    if (run == nullptr) throw Exception("Nie można otworzyć okna wyboru pliku: brak biblioteki comdlg32.dll");
    if (!run(&dialog)) return {};
    // A file chosen under a name Windows-1250 has no form for is refused
    // (EUnrepresentableText): nothing is ever saved under another name.
    return many ? ChosenFiles(file.data()) : std::vector<std::string>{Narrow(file.data())};
}

}  // namespace

FileDialogStart DialogStartFor(const std::string& initialName) {
    if (!initialName.empty() && initialName.back() == '\\' && FolderExists(initialName)) {
        return FileDialogStart{initialName, std::string()};
    }
    if (!FileExists(initialName)) return FileDialogStart{std::string(), initialName};
    return FileDialogStart{ExtractFilePath(initialName), ExtractFileName(initialName)};
}

std::string AskOpenFileName(HWND owner, const std::string& filter, const std::string& initialName,
                            const std::string& title) {
    std::vector<std::string> chosen = RunFileDialog(DialogKind::Open, owner, filter, initialName, title);
    if (chosen.empty()) return std::string();
    return ApplyDefaultExtension(filter, chosen.front());
}

std::vector<std::string> AskOpenFileNames(HWND owner, const std::string& filter, const std::string& initialName,
                                          const std::string& title) {
    std::vector<std::string> chosen = RunFileDialog(DialogKind::Open, owner, filter, initialName, title, true);
    for (std::string& path : chosen) path = ApplyDefaultExtension(filter, path);
    return chosen;
}

std::string AskSaveFileName(HWND owner, const std::string& filter, const std::string& proposedName,
                            const std::string& title) {
    std::vector<std::string> chosen =
        RunFileDialog(DialogKind::Save, owner, filter, ApplyDefaultExtension(filter, proposedName), title);
    return chosen.empty() ? std::string() : chosen.front();
}

}  // namespace devudo
