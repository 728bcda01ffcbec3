#pragma once
// The system's open and save dialogs, modal over the owner window the caller
// names (none: null). A filter text is "description|patterns" (see
// FileDialogRules.h); an empty one shows no filter, an empty title the
// system's own caption. A file chosen under a name Windows-1250 has no form
// for throws EUnrepresentableText naming it.
#include <windows.h>

#include <string>
#include <vector>

namespace devudo {

// The chosen path, or "" when the user cancels. The user may type the name of
// a file that does not exist. When the filter is not empty and the chosen name
// lacks an extension (or ends in a bare "."), the filter's default extension
// is put on it. An existing initialName starts the dialog in its folder with its
// name filled in, an existing folder named with its final backslash starts it
// there with an empty name box; otherwise the name box holds initialName as it is.
std::string AskOpenFileName(HWND owner, const std::string& filter, const std::string& initialName,
                            const std::string& title);

// The same dialog letting the user choose several files of one folder: their
// full paths in the order the dialog gives them, none when cancelled.
std::vector<std::string> AskOpenFileNames(HWND owner, const std::string& filter, const std::string& initialName,
                                          const std::string& title);

// The chosen path as the dialog returns it, or "" when the user cancels; the
// system asks before an existing file is chosen. The proposed name gets the
// filter's default extension before the dialog when it lacks one, and then
// starts the dialog as initialName does for AskOpenFileName. Nothing is added
// after the dialog, whichever filter entry the user picked.
std::string AskSaveFileName(HWND owner, const std::string& filter, const std::string& proposedName,
                            const std::string& title);

// Where a dialog starts: for an existing file its folder and its name, for an
// existing folder with its final backslash that folder and no name, for any
// other text no folder and the text itself.
struct FileDialogStart {
    std::string folder;
    std::string name;
};
FileDialogStart DialogStartFor(const std::string& initialName);

}  // namespace devudo
