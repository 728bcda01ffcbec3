// The wizard's folder browser: the chosen folder comes back in Windows-1250
// whatever the machine's code page, and one with letters that code page has
// no form for is refused by name instead of coming back with question marks.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <commctrl.h>

#include <string>

#include "common/Errors.h"
#include "shell/FolderBrowser.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"
#include "support/TestFiles.h"
#include "support/WindowWatchers.h"

namespace devudo::test {
namespace {

// A browse dialog whose tree shows its folders.
bool FilledTree(HWND dialog) {
    HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    return tree != nullptr && SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 0;
}

devudo::WideString SelectedName(HWND dialog) {
    HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    wchar_t text[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (item.hItem == nullptr || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return L"";
    return text;
}

// Selects the folder in the next browse dialog of this process and presses OK.
class BrowseAnswer {
public:
    explicit BrowseAnswer(devudo::WideString folder)
        : watcher_("#32770", FilledTree, [this, folder](HWND dialog) {
              // The dialog may fill its tree again after it shows: the folder
              // is selected until the tree shows it selected.
              const devudo::WideString name = folder.substr(folder.rfind(L'\\') + 1);
              for (int i = 0; i < 100 && !(selected_ = SelectedName(dialog) == name); ++i) {  // up to 10 s under load
                  SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
                  Sleep(100);
              }
              PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          }) {}
    bool Join() { return watcher_.Join(); }
    // Whether the tree showed the folder selected before OK.
    bool Selected() const { return selected_; }

private:
    bool selected_ = false;
    WindowWatcher watcher_;
};

struct BrowseCase {
    const char* name;
    const wchar_t* folderName;  // made in the root the dialog shows
    bool refused;
    const char* narrowName;     // after the root: what comes back, or what the refusal shows
};

class FolderBrowser : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(FolderBrowser, GivesTheChosenFolderOrRefusesItByName) {
    const BrowseCase& test = GetParam();
    ComInitialization com;  // as the program has it
    ScratchDir root;
    // As the wizard's field gives it: without the trailing backslash.
    const std::string rootFolder = root.Path().substr(0, root.Path().size() - 1);
    const devudo::WideString folder = Widen(root.Path()) + test.folderName;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    std::string chosen, refused;
    // With other tests busy in the same Wine, its shell now and then never
    // shows the folder in the tree: the user would choose again.
    bool selected = false;
    for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
        BrowseAnswer answer(folder);
        chosen = refused = "<none>";
        try {
            chosen = BrowseForFolder(nullptr, "Instaluj w", rootFolder);
        } catch (const EUnrepresentableText& error) {
            refused = error.Text();
        }
        ASSERT_TRUE(answer.Join());
        selected = answer.Selected();
    }
    ASSERT_TRUE(selected) << "the dialog never showed the folder selected";
    EXPECT_EQ(test.refused ? refused : chosen, root.Path() + test.narrowName);
    EXPECT_EQ(test.refused ? chosen : refused, "<none>");
    RemoveDirectoryW(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderBrowser,
                         ::testing::Values(BrowseCase{"Polish", L"Źródło ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", false,
                                                      "Źródło ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"},
                                           BrowseCase{"Cyrillic", L"Программы", true, "?????????"},
                                           BrowseCase{"PolishAndGreek", L"Żółw Ω", true, "Żółw ?"}),
                         [](const ::testing::TestParamInfo<BrowseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace devudo::test
