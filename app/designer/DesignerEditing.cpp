// The designer's editing handlers: the banner title, the banner picture, the
// licence path, the file list and the registry grid.
#include "app/designer/DesignerPages.h"
#include "app/core/designer/DesignerNames.h"
#include "app/core/designer/RegistrationFields.h"
#include "app/core/run/UninstallRegistration.h"
#include "app/ui/OwnedFileDialogs.h"
#include "common/AnsiCase.h"
#include "common/Blob.h"
#include "common/TextUtils.h"
#include "shell/FolderBrowser.h"

namespace devudo {

namespace {

constexpr WORD kDeleteKey = 46;  // VK_DELETE
const char* const kChooseFolderTitle = "Wskaż folder";

}  // namespace

void TDesignerPages::ShowTitleOnBanner() {
    const std::string title = GetControlText(ETytul);
    frame_.SetBannerTitle(title);
    if (!RegistryGrid) return;
    std::vector<TRegistryRow> rows = RegistryGrid->Rows();
    RetitleRegistrationFields(rows, fieldsTitle_, title);
    fieldsTitle_ = title;
    if (rows != RegistryGrid->Rows()) RegistryGrid->SetRows(std::move(rows));
}

void TDesignerPages::RegistrationFieldChanged() {
    if (showingFields_) return;
    std::vector<TRegistryRow> rows = RegistryGrid->Rows();
    SetRegistrationField(rows, fieldsTitle_, registration::kDisplayVersion, GetControlText(EWersja));
    SetRegistrationField(rows, fieldsTitle_, registration::kPublisher, GetControlText(EWydawca));
    if (rows != RegistryGrid->Rows()) RegistryGrid->SetRows(std::move(rows));
}

void TDesignerPages::ShowRegistrationFields() {
    if (!EWersja) return;
    const std::vector<TRegistryRow>& rows = RegistryGrid->Rows();
    showingFields_ = true;
    SetControlText(EWersja, RegistrationFieldValue(rows, fieldsTitle_, registration::kDisplayVersion));
    SetControlText(EWydawca, RegistrationFieldValue(rows, fieldsTitle_, registration::kPublisher));
    showingFields_ = false;
}

void TDesignerPages::ChooseBanner() {
    const std::string banner = GetControlText(EBaner);
    std::string path = AskOpenFileName("Baner (*.bmp)|*.BMP", banner.empty() ? DialogFolder() : banner, kChooseFileTitle);
    if (path.empty()) return;
    // The path stays even when the file turns out not to be a bitmap.
    SetControlText(EBaner, path);
    frame_.LoadBannerPicture(FileToString(path));
}

void TDesignerPages::ChooseLicence() {
    const std::string licence = GetControlText(ELic);
    std::string path = AskOpenFileName("Pliki tekstowe (*.txt, *.rtf)|*.TXT;*.RTF",
                                       licence.empty() ? DialogFolder() : licence, kChooseFileTitle);
    // The file is read only when an installer is built.
    if (!path.empty()) SetControlText(ELic, path);
}

void TDesignerPages::AddFile() {
    for (const std::string& path : AskOpenFileNames("", DialogFolder(), kChooseFileTitle)) FileList->Add(path, false);
}

void TDesignerPages::AddFolder() {
    // The whole shell namespace is offered; a path without a Windows-1250
    // form is refused by the browser before anything is taken.
    std::string folder = BrowseForFolder(frame_.Handle(), kChooseFolderTitle, "");
    if (folder.empty()) return;
    // The backslash is what tells a folder line from a file line.
    const std::string line = IncludeTrailingBackslash(folder);
    for (int i = 0; i < FileList->Count(); ++i) {
        if (AnsiSameText(FileList->Text(i), line)) return;
    }
    FileList->Add(line, false);
}

void TDesignerPages::ReplaceSelectedFile() {
    int index = FileList->Selected();
    if (index < 0) return;
    std::string path = AskOpenFileName("", FileList->Text(index), kChooseFileTitle);
    if (!path.empty()) FileList->SetText(index, path);
}

void TDesignerPages::DeleteSelectedFileOnKey(WORD key) {
    // Modifier keys do not matter, and nothing is asked.
    if (key != kDeleteKey) return;
    int index = FileList->Selected();
    if (index >= 0) FileList->Delete(index);
}

void TDesignerPages::MoveSelectedFileTo(int targetIndex) {
    // The dragged entry is the selected one; it changes places with the entry
    // it was dropped on, and the selection goes with it.
    int dragged = FileList->Selected();
    if (targetIndex < 0 || dragged < 0 || targetIndex == dragged) return;
    FileList->Exchange(dragged, targetIndex);
    FileList->Select(targetIndex);
}

void TDesignerPages::ClearRegistryEntries() {
    RegistryGrid->Clear();
    ShowRegistrationFields();
}

}  // namespace devudo
