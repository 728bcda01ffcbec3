// Definition sets in the designer: the definition moves between the controls
// and the set files through a TDefinition, member by member.
#include "app/designer/DesignerPages.h"
#include "app/core/designer/DefinitionSet.h"
#include "app/core/designer/DesignerNames.h"
#include "app/core/designer/SetPaths.h"
#include "app/ui/OwnedFileDialogs.h"
#include "common/Blob.h"
#include "common/TextUtils.h"
#include "dialogs/mojeDialog.h"

namespace devudo {

namespace {

// The dialogs take a filter as a description and a pattern joined by "|". Opening, adding and
// saving all share this filter, so they all list the same kind of set file.
const char* const kDefinitionFilter = "Definicja (*.fs)|*.FS";
const char* const kRegistryListFilter = "Spisy wpisów rejestru (*.rg)|*.RG";
const char* const kSaveAsTitle = "Zapisz jako";

// The designer holds absolute paths whichever set they came from.
TSetPathReader PathsFromSetOf(const std::string& setPath) {
    // The folder is taken once, when the reader is made, and the lambda keeps its own copy. Each
    // path stored in a set is therefore resolved against that set's folder, not the folder of the
    // set the window held before.
    return [folder = ExtractFilePath(setPath)](const std::string& stored) { return PathFromSet(folder, stored); };
}

}  // namespace

// Follows setPath_, which only LoadDefinition and WriteDefinition change.
std::string TDesignerPages::DialogFolder() const { return ExtractFilePath(setPath_); }

std::string TDesignerPages::ProposedName(const std::string& extension) const {
    // Until a set has been loaded or saved, the name is proposed beside the program file.
    // ProposedFileName builds it from the current title and the extension.
    return ProposedFileName(setPath_.empty() ? frame_.ExePath() : setPath_, GetControlText(ETytul), extension);
}

TDefinition TDesignerPages::DefinitionFromControls() {
    // An open cell editor belongs to the grid's rows.
    RegistryGrid->EndEdit(true);
    TDefinition definition;
    definition.Title = GetControlText(ETytul);
    definition.BannerPath = GetControlText(EBaner);
    definition.LicencePath = GetControlText(ELic);
    // Entries are taken in the list box's order, each with its check mark. Order matters because
    // the Files page's caption gives the first entry the desktop shortcut.
    definition.Files.clear();
    for (int i = 0; i < FileList->Count(); ++i) definition.Files.push_back({FileList->Text(i), FileList->Checked(i)});
    definition.MasterRoot = GetControlText(EMasterRoot);
    definition.ShortcutName = GetControlText(Esh);
    definition.RegistryRows = RegistryGrid->Rows();
    definition.Commands = GetControlText(MemoKomend);
    definition.UninstallCommands = GetControlText(MemoDeinst);
    return definition;
}

void TDesignerPages::DefinitionToControls(const TDefinition& definition) {
    // Setting the title runs ShowTitleOnBanner, so the strip follows.
    SetControlText(ETytul, definition.Title);
    SetControlText(EBaner, definition.BannerPath);
    SetControlText(ELic, definition.LicencePath);
    // Clearing first makes the list replace the window's list rather than extend it.
    FileList->Clear();
    for (const TFileEntry& entry : definition.Files) FileList->Add(entry.Path, entry.Marked);
    SetControlText(EMasterRoot, definition.MasterRoot);
    SetControlText(Esh, definition.ShortcutName);
    // The rows are set after the title. The retitling that the title change does to the old rows
    // is simply replaced, and fieldsTitle_ already names the loaded title.
    RegistryGrid->SetRows(definition.RegistryRows);
    SetControlText(MemoKomend, definition.Commands);
    SetControlText(MemoDeinst, definition.UninstallCommands);
    // Filling "Wersja" and "Wydawca" here does not write back into the grid, because
    // ShowRegistrationFields raises showingFields_ around it.
    ShowRegistrationFields();
}

void TDesignerPages::LoadDefinition(const std::string& path) {
    // LoadDefinitionSet fills this copy of the window's definition. On failure, the catch puts
    // whatever the copy holds back into the controls.
    TDefinition definition = DefinitionFromControls();
    try {
        LoadDefinitionSet(
            path, definition,
            [this](const std::string& bannerPath) { frame_.LoadBannerPicture(FileToString(bannerPath)); },
            PathsFromSetOf(path));
    } catch (...) {
        // The members read before the failure stay in the window.
        DefinitionToControls(definition);
        // setPath_ and savedDefinition_ stay as they were. A partly loaded window still counts as
        // changed for MayClose.
        throw;
    }
    DefinitionToControls(definition);
    setPath_ = path;
    // The saved state is read back from the controls rather than copied from definition. MayClose
    // then compares like with like, including anything the controls did to the values on the way
    // in.
    savedDefinition_ = DefinitionFromControls();
}

void TDesignerPages::WriteDefinition(const std::string& path) {
    // Paths under the set's folder are written relative to it, while the controls keep absolute
    // paths. If saving throws, setPath_ and savedDefinition_ are not updated.
    SaveDefinitionSet(path, DefinitionRelativeToSet(DefinitionFromControls(), ExtractFilePath(path)));
    setPath_ = path;
    savedDefinition_ = DefinitionFromControls();
}

bool TDesignerPages::MayClose() {
    // Before StartDesigner sets started_ there is nothing to ask. An unchanged definition also
    // closes without a question.
    if (!started_ || DefinitionFromControls() == savedDefinition_) return true;
    switch (ShowMessageDialog("Zapisać zmiany w definicji?", MessageKind::confirmation,
                              {ButtonKind::Yes, ButtonKind::No, ButtonKind::Cancel}, 0)) {
    // A set never saved goes through the save dialog. Otherwise it is written over the current set
    // without asking for a name.
    case mrYes:
        if (setPath_.empty()) {
            SaveDefinition();
        } else {
            WriteDefinition(setPath_);
        }
        // A cancelled save dialog keeps the window and its changes.
        return DefinitionFromControls() == savedDefinition_;
    case mrNo:
        return true;
    // Cancel, or any other result, keeps the window open.
    default:
        return false;
    }
}

void TDesignerPages::OpenDefinition() {
    std::string path = AskOpenFileName(kDefinitionFilter, DialogFolder(), kChooseFileTitle);
    // An empty path means the dialog was cancelled. Errors from LoadDefinition go on to the
    // caller.
    if (!path.empty()) LoadDefinition(path);
}

void TDesignerPages::SaveDefinition() {
    std::string path = AskSaveFileName(kDefinitionFilter, ProposedName(".fs"), kSaveAsTitle);
    // A cancelled dialog leaves the set path and the saved state as they were.
    if (path.empty()) return;
    WriteDefinition(path);
}

void TDesignerPages::AddDefinition() {
    std::string path = AskOpenFileName(kDefinitionFilter, DialogFolder(), kChooseFileTitle);
    if (path.empty()) return;
    // The merge becomes an unsaved change. setPath_ still names the first set, so a "Yes" in
    // MayClose writes the merge there.
    TDefinition definition = DefinitionFromControls();
    try {
        MergeDefinitionSet(path, definition, PathsFromSetOf(path));
    } catch (...) {
        DefinitionToControls(definition);
        throw;
    }
    DefinitionToControls(definition);
}

void TDesignerPages::OpenRegistryList() {
    // This dialog starts on a name proposed beside the set or the program, not in DialogFolder.
    std::string path = AskOpenFileName(kRegistryListFilter, ProposedName(".rg"), kChooseFileTitle);
    if (path.empty()) return;
    // Only RegistryRows is filled, and only that member goes back. The other controls are
    // untouched.
    TDefinition definition;
    definition.RegistryRows = RegistryGrid->Rows();
    // A false result is reported as a missing file. The rows are still put back, whatever the
    // definition then holds.
    if (!LoadRegistryList(path, definition)) ShowError(MissingFileMessage(path));
    RegistryGrid->SetRows(definition.RegistryRows);
    ShowRegistrationFields();
}

}  // namespace devudo
