// Definition sets in the designer: the definition moves between the controls
// and the set files through a TDefinition, member by member.
#include "app/Unit1.h"
#include "app/core/designer/DefinitionSet.h"
#include "app/core/designer/DesignerNames.h"
#include "app/ui/OwnedFileDialogs.h"
#include "common/Blob.h"
#include "dialogs/mojeDialog.h"

namespace devudo {

namespace {

const char* const kDefinitionFilter = "Definicja (*.fs)|*.FS";
const char* const kRegistryListFilter = "Spisy wpisów rejestru (*.rg)|*.RG";
const char* const kSaveAsTitle = "Zapisz jako";

}  // namespace

TDefinition TForm1::DefinitionFromControls() {
    // An open cell editor belongs to the grid's rows.
    RegistryGrid->EndEdit(true);
    TDefinition definition;
    definition.Title = GetControlText(ETytul);
    definition.BannerPath = GetControlText(EBaner);
    definition.LicencePath = GetControlText(ELic);
    definition.Files.clear();
    for (int i = 0; i < FileList->Count(); ++i) definition.Files.push_back({FileList->Text(i), FileList->Checked(i)});
    definition.MasterRoot = GetControlText(EMasterRoot);
    definition.ShortcutName = GetControlText(Esh);
    definition.RegistryRows = RegistryGrid->Rows();
    definition.Commands = GetControlText(MemoKomend);
    definition.UninstallCommands = GetControlText(MemoDeinst);
    return definition;
}

void TForm1::DefinitionToControls(const TDefinition& definition) {
    // Setting the title runs ETytulChange, so the strip follows.
    SetControlText(ETytul, definition.Title);
    SetControlText(EBaner, definition.BannerPath);
    SetControlText(ELic, definition.LicencePath);
    FileList->Clear();
    for (const TFileEntry& entry : definition.Files) FileList->Add(entry.Path, entry.Marked);
    SetControlText(EMasterRoot, definition.MasterRoot);
    SetControlText(Esh, definition.ShortcutName);
    RegistryGrid->SetRows(definition.RegistryRows);
    SetControlText(MemoKomend, definition.Commands);
    SetControlText(MemoDeinst, definition.UninstallCommands);
}

void TForm1::LoadDefinition(const std::string& path) {
    TDefinition definition = DefinitionFromControls();
    try {
        LoadDefinitionSet(path, definition,
                          [this](const std::string& bannerPath) { Panel1->LoadPicture(FileToString(bannerPath)); });
    } catch (...) {
        // The members read before the failure stay in the window.
        DefinitionToControls(definition);
        throw;
    }
    DefinitionToControls(definition);
}

void TForm1::SBLoadClick() {
    std::string path = AskOpenFileName(kDefinitionFilter, "", kChooseFileTitle);
    if (!path.empty()) LoadDefinition(path);
}

void TForm1::SBSaveClick() {
    std::string path =
        AskSaveFileName(kDefinitionFilter, ProposedFileName(ExePath(), GetControlText(ETytul), ".fs"), kSaveAsTitle);
    if (path.empty()) return;
    SaveDefinitionSet(path, DefinitionFromControls());
}

void TForm1::SBLoadAddClick() {
    std::string path = AskOpenFileName(kDefinitionFilter, "", kChooseFileTitle);
    if (path.empty()) return;
    TDefinition definition = DefinitionFromControls();
    try {
        MergeDefinitionSet(path, definition);
    } catch (...) {
        DefinitionToControls(definition);
        throw;
    }
    DefinitionToControls(definition);
}

void TForm1::SBWczytajRGClick() {
    std::string path = AskOpenFileName(
        kRegistryListFilter, ProposedFileName(ExePath(), GetControlText(ETytul), ".rg"), kChooseFileTitle);
    if (path.empty()) return;
    TDefinition definition;
    definition.RegistryRows = RegistryGrid->Rows();
    if (!LoadRegistryList(path, definition)) ShowError(MissingFileMessage(path));
    RegistryGrid->SetRows(definition.RegistryRows);
}

}  // namespace devudo
