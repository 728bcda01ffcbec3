#pragma once
// The designer's pages (Panel0): a page control with six pages, "Start",
// "Licencja", "Pliki", "Rejestr", "Komendy" and "Koniec". The definition being
// edited lives in their controls; the handlers load and save it as definition
// sets, build an installer from it and register ".lc" files with the program.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PageFrame.h"
#include "app/core/designer/Definition.h"
#include "app/ui/CheckListBox.h"
#include "app/ui/ValueListEditor.h"

namespace devudo {

class TDesignerPages {
public:
    explicit TDesignerPages(TPageFrame& frame);
    TDesignerPages(const TDesignerPages&) = delete;
    TDesignerPages& operator=(const TDesignerPages&) = delete;

    // The designer's own start-up: the pages in front, the association button
    // shown when ".lc" files are not this program's, a definition set named on
    // the command line loaded.
    void StartDesigner(const std::vector<std::string>& arguments);
    // A package's title and shortcut name shown in the fields that define them.
    void ShowTitle(const std::string& title);
    void ShowShortcutName(const std::string& name);

    // Brings designer page index (0 "Start" .. 5 "Koniec") forward, as a
    // click on its tab does.
    void ShowDesignerPage(int index);
    // The definition held by the controls, and the way back.
    TDefinition DefinitionFromControls();
    void DefinitionToControls(const TDefinition& definition);
    // Loads the set around path; its relative paths are taken from its folder.
    void LoadDefinition(const std::string& path);
    // Asked before the window closes: a definition changed since it was last
    // loaded or saved is saved, left or kept open as the user answers.
    bool MayClose();
    // True when ".lc" files are registered with this very program file.
    bool DefinitionFilesAssociated() const;

    // The handlers.
    // The title follows onto the banner, and the lines of "Wersja" and
    // "Wydawca" into the renamed product's entry.
    void ShowTitleOnBanner();
    // "Wersja" or "Wydawca" edited: their registry lines are added, changed
    // or removed in the grid.
    void RegistrationFieldChanged();
    // The fields show what the grid's lines give them.
    void ShowRegistrationFields();
    void ChooseBanner();
    void ChooseLicence();
    void AddFile();
    // A folder line: the chosen folder's full path with its backslash, taken
    // once whatever the letter case of a line already there.
    void AddFolder();
    void ReplaceSelectedFile();
    void DeleteSelectedFileOnKey(WORD key);
    void MoveSelectedFileTo(int targetIndex);
    void ClearRegistryEntries();
    void OpenDefinition();
    void SaveDefinition();
    void AddDefinition();
    void OpenRegistryList();
    void BuildInstaller();
    void AssociateDefinitionFiles();
    // The names the design gives the handlers.
    void ETytulChange() { ShowTitleOnBanner(); }
    void SBBanerClick() { ChooseBanner(); }
    void SBLicClick() { ChooseLicence(); }
    void SBAddFileClick() { AddFile(); }
    void SBAddFolderClick() { AddFolder(); }
    void LBFilesDblClick() { ReplaceSelectedFile(); }
    void LBFilesKeyUp(WORD key) { DeleteSelectedFileOnKey(key); }
    void LBFilesDragDrop(int targetIndex) { MoveSelectedFileTo(targetIndex); }
    void SBClearRGClick() { ClearRegistryEntries(); }
    void SBLoadClick() { OpenDefinition(); }
    void SBSaveClick() { SaveDefinition(); }
    void SBLoadAddClick() { AddDefinition(); }
    void SBWczytajRGClick() { OpenRegistryList(); }
    void SBSaveToPayloadClick() { BuildInstaller(); }
    void SBAssocClick() { AssociateDefinitionFiles(); }

    // Heard on the packing thread of "Utwórz instalkę" at each of its check
    // points (before each file, after each block read): tests hold the build
    // there to watch its window.
    std::function<void()> BuildCheckPoint;

    std::unique_ptr<TPanel> Panel0;
    HWND PageControl1 = nullptr;
    std::unique_ptr<TPanel> TSStart, TSLic, TSFiles, TSrg, TSKomend, TSEnd;
    HWND SBLoad = nullptr, SBLoadAdd = nullptr, SBAssoc = nullptr, ETytul = nullptr, EBaner = nullptr,
         SBBaner = nullptr, EWersja = nullptr, EWydawca = nullptr;
    HWND ELic = nullptr, SBLic = nullptr;
    HWND EMasterRoot = nullptr, Esh = nullptr, LBFiles = nullptr, SBAddFile = nullptr,
         SBAddFolder = nullptr;
    HWND VLEreg = nullptr, SBWczytajRG = nullptr, SBClearRG = nullptr;
    HWND MemoKomend = nullptr, MemoDeinst = nullptr;
    HWND SBSave = nullptr, SBSaveToPayload = nullptr;
    // The objects behind LBFiles (its list box) and VLEreg (the grid window).
    std::unique_ptr<TCheckListBox> FileList;
    std::unique_ptr<TValueListEditor> RegistryGrid;

private:
    // One function per page, then the pages' handlers.
    void CreateStartPage();
    void CreateLicencePage();
    void CreateFilesPage();
    void CreateRegistryPage();
    void CreateCommandsPage();
    void CreateEndPage();
    void ConnectHandlers();
    // Writes the set with the paths under its folder relative to it; the set
    // becomes the one the dialogs start in.
    void WriteDefinition(const std::string& path);
    // The set last loaded or saved stands in for the program: the dialogs
    // start in its folder and the proposed names lie beside it.
    std::string DialogFolder() const;
    std::string ProposedName(const std::string& extension) const;

    TPageFrame& frame_;
    bool started_ = false;  // the designer's role, not the pages of another one
    std::string setPath_;
    std::string fieldsTitle_;  // the title whose entry the fields' lines name
    bool showingFields_ = false;  // the fields are being filled from the grid
    TDefinition savedDefinition_;
};

}  // namespace devudo
