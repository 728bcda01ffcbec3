// A file chosen in the designer whose name has letters Windows-1250 has no
// form for: the designer says so and takes nothing, whichever field asked.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/ControlIds.h"
#include "support/DesignerTestSupport.h"

namespace devudo::test {
namespace {

constexpr int kFileNameBox = 0x47C;  // cmb13: the name box of the explorer-style dialog

// Types the wide path into the next file dialog's name box and presses OK.
class WideFileDialogAnswer {
public:
    explicit WideFileDialogAnswer(devudo::WideString path)
        : watcher_("#32770", [](HWND w) { return GetDlgItem(w, kFileNameBox) != nullptr; },
                   [path](HWND dialog) {
                       Sleep(300);  // the dialog fills its boxes after it shows
                       HWND box = GetDlgItem(dialog, kFileNameBox);
                       HWND inner = FindWindowExW(box, nullptr, L"ComboBox", nullptr);
                       HWND edit = FindWindowExW(inner != nullptr ? inner : box, nullptr, L"Edit", nullptr);
                       SendMessageW(edit != nullptr ? edit : box, WM_SETTEXT, 0,
                                    reinterpret_cast<LPARAM>(path.c_str()));
                       PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                       // A dialog that did not take the name is cancelled, so the test ends.
                       for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(30);
                       if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                   }) {}
    bool Join() { return watcher_.Join(); }

private:
    WindowWatcher watcher_;
};

struct ChooserCase {
    const char* name;
    int tab;
    int button;
    int field;  // the field the chosen path goes into; 0: the file list
};

class DesignerForeignFile : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(DesignerForeignFile, IsRefusedWithItsNameAndNothingIsTaken) {
    const ChooserCase& chooser = GetParam();
    DesignerWindow designer;
    designer.ClickTab(chooser.tab);
    const devudo::WideString folder(designer.Folder().begin(), designer.Folder().end());  // an ASCII scratch path
    const devudo::WideString path = folder + L"Программа.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::string before = chooser.field != 0 ? designer.Text(chooser.field) : std::string();

    WideFileDialogAnswer answer(path);
    ErrorBoxAnswer error;
    SendMessageW(designer.Control(chooser.button), BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.Join());
    const MessageSeen& seen = error.Finish();
    ASSERT_TRUE(seen.seen);
    EXPECT_NE(seen.text.find("Windows-1250"), std::string::npos) << seen.text;
    if (chooser.field != 0)
        EXPECT_EQ(designer.Text(chooser.field), before);
    else
        EXPECT_TRUE(FileEntries(designer.Control(IDC_LBFILES)).empty());
    DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Choosers, DesignerForeignFile,
                         ::testing::Values(ChooserCase{"Banner", 0, IDC_SBBANER, IDC_EBANER},
                                           ChooserCase{"Licence", 1, IDC_SBLIC, IDC_ELIC},
                                           ChooserCase{"ProgramFile", 2, IDC_SBADDFILE, 0}),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) { return info.param.name; });

}  // namespace
}  // namespace devudo::test
