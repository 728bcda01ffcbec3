// The designer's editing handlers: the banner title, the banner picture, the
// licence path, the file list and the registry grid.
#include "app/Unit1.h"
#include "app/core/designer/DesignerNames.h"
#include "app/ui/OwnedFileDialogs.h"
#include "common/Blob.h"

namespace devudo {

namespace {

constexpr WORD kDeleteKey = 46;  // VK_DELETE

}  // namespace

void TForm1::ETytulChange() { SetBannerTitle(GetControlText(ETytul)); }

void TForm1::SBBanerClick() {
    std::string path = AskOpenFileName("Baner (*.bmp)|*.BMP", GetControlText(EBaner), kChooseFileTitle);
    if (path.empty()) return;
    // The path stays even when the file turns out not to be a bitmap.
    SetControlText(EBaner, path);
    Panel1->LoadPicture(FileToString(path));
}

void TForm1::SBLicClick() {
    std::string path =
        AskOpenFileName("Pliki tekstowe (*.txt, *.rtf)|*.TXT;*.RTF", GetControlText(ELic), kChooseFileTitle);
    // The file is read only when an installer is built.
    if (!path.empty()) SetControlText(ELic, path);
}

void TForm1::SBAddFileClick() {
    std::string path = AskOpenFileName("", "", kChooseFileTitle);
    if (!path.empty()) FileList->Add(path, false);
}

void TForm1::LBFilesDblClick() {
    int index = FileList->Selected();
    if (index < 0) return;
    std::string path = AskOpenFileName("", FileList->Text(index), kChooseFileTitle);
    if (!path.empty()) FileList->SetText(index, path);
}

void TForm1::LBFilesKeyUp(WORD key) {
    // Modifier keys do not matter, and nothing is asked.
    if (key != kDeleteKey) return;
    int index = FileList->Selected();
    if (index >= 0) FileList->Delete(index);
}

void TForm1::LBFilesDragDrop(int targetIndex) {
    // The dragged entry is the selected one; it changes places with the entry
    // it was dropped on, and the selection goes with it.
    int dragged = FileList->Selected();
    if (targetIndex < 0 || dragged < 0 || targetIndex == dragged) return;
    FileList->Exchange(dragged, targetIndex);
    FileList->Select(targetIndex);
}

void TForm1::SBClearRGClick() { RegistryGrid->Clear(); }

}  // namespace devudo
