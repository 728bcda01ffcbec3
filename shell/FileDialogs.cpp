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

// Room for the chosen path, in characters.
constexpr size_t kFileBufferSize = 1024;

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

// One dialog, made and destroyed by this call; "" when cancelled.
std::string RunFileDialog(DialogKind kind, HWND owner, const std::string& filter, const std::string& startName,
                          const std::string& title) {
    // The filter's form holds zeros between its parts: widened whole.
    const WideString filterForm = Widen(FilterToDialogForm(filter));
    const FileDialogStart start = DialogStartFor(startName);
    const WideString folder = Widen(start.folder), caption = Widen(title);
    std::vector<wchar_t> file(kFileBufferSize, L'\0');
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

    const FileDialogFunction run = DialogFunction(kind);
    if (run == nullptr) throw Exception("Nie można otworzyć okna wyboru pliku: brak biblioteki comdlg32.dll");
    if (!run(&dialog)) return std::string();
    // A file chosen under a name Windows-1250 has no form for is refused
    // (EUnrepresentableText): nothing is ever saved under another name.
    return Narrow(file.data());
}

}  // namespace

FileDialogStart DialogStartFor(const std::string& initialName) {
    if (!FileExists(initialName)) return FileDialogStart{std::string(), initialName};
    return FileDialogStart{ExtractFilePath(initialName), ExtractFileName(initialName)};
}

std::string AskOpenFileName(HWND owner, const std::string& filter, const std::string& initialName,
                            const std::string& title) {
    std::string chosen = RunFileDialog(DialogKind::Open, owner, filter, initialName, title);
    if (chosen.empty()) return chosen;
    return ApplyDefaultExtension(filter, chosen);
}

std::string AskSaveFileName(HWND owner, const std::string& filter, const std::string& proposedName,
                            const std::string& title) {
    return RunFileDialog(DialogKind::Save, owner, filter, ApplyDefaultExtension(filter, proposedName), title);
}

}  // namespace devudo
