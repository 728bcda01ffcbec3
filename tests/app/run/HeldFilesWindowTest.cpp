// The question about running programs that hold a run's files, on the real
// windows made in this process: the installer wizard and the uninstaller page
// name the programs (given by a stand-in for the system's look-up), "Ponów"
// looks again, "Anuluj" leaves everything as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/Unit1.h"
#include "app/core/run/FileHolders.h"
#include "app/installer/InstallerPages.h"
#include "app/startup/SafeLibraries.h"
#include "app/uninstaller/UninstallerPage.h"
#include "dialogs/MessageForm.h"
#include "shell/FileOperations.h"
#include "support/DesignerTestSupport.h"
#include "support/DialogScript.h"
#include "support/FakeFileHolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

#include "ProductFileBesideProgram.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;
// The message form's button ids, posted by AnswerQuestions the way a click on that button would
// post them.
constexpr int kRetry = ButtonControlId(ButtonKind::Retry);
constexpr int kCancel = ButtonControlId(ButtonKind::Cancel);

// The program's window on a copy of the program carrying a package.
class ProgramWindow {
public:
    ProgramWindow(const std::string& path, const std::string& packageBytes) {
        // A static local is initialised at the first construction only, so LoadUiLibraries runs
        // once per test process however many windows the tests make; the comma operator gives the
        // bool its value.
        static const bool loaded = (LoadUiLibraries(), true);
        (void)loaded;
        DropQuitMessage();
        // The copy carrying the package has to exist before TForm1 is constructed, since the form
        // is given its path.
        MakeProgramCopy(path, packageBytes);
        form_ = std::make_unique<TForm1>(path, Strings{});
        form_->Show(SW_SHOWNORMAL);
        PumpMessages();
    }
    // The constructor's steps in reverse: the form goes first, then its remaining messages are
    // pumped, so the next ProgramWindow starts from the same state.
    ~ProgramWindow() {
        form_.reset();
        PumpMessages();
        DropQuitMessage();
    }
    TForm1& Form() { return *form_; }

private:
    std::unique_ptr<TForm1> form_;
};

// Caption is the form's window title; text is what its message control shows.
struct Question {
    std::string caption, text;
};

// Answers the program's next questions in turn with the buttons given,
// keeping what each said and a picture of each.
std::unique_ptr<DialogScript> AnswerQuestions(std::vector<int> buttons, const std::string& screenshot,
                                              std::vector<Question>& seen) {
    // buttons and screenshot are captured by value because the script outlives this call; seen is
    // captured by reference, so the caller must keep it alive until Join.
    return std::make_unique<DialogScript>([buttons, screenshot, &seen](DialogScript& script) {
        // One form is answered per button. If a form does not come, the script stops early and
        // seen stays short, which the tests catch by checking its size.
        for (size_t i = 0; i < buttons.size(); ++i) {
            HWND form = script.WaitForWindow(TMessageForm::kClassName);
            if (form == nullptr) return;
            // Read before the click, because the form is gone afterwards.
            seen.push_back({WindowText(form), ControlText(GetDlgItem(form, kMessageControlId))});
            // Pictures are numbered from 1, for example "held-files-wizard-1" and
            // "held-files-wizard-2".
            SaveScreenshot(form, screenshot + "-" + std::to_string(i + 1));
            // A post does not block the script's thread on the form's modal loop. Waiting until
            // the form is gone keeps the next WaitForWindow from finding the same form again.
            PostMessageW(form, WM_COMMAND, MAKEWPARAM(buttons[i], BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(form, buttons[i])));
            script.WaitUntilGone(form);
        }
    });
}

// SendMessage returns only after the click has been handled, including any questions it raises. A
// script must therefore already be running before a click that asks something.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

TEST(HeldFilesWindow, TheWizardNamesTheProgramsAndStopsWithNothingChanged) {
    const std::string word = UniqueWord("DevudoOkno");
    ScratchDir base;
    RegistrationRemoval registration(word);
    const std::string folder = base.Path() + "Cel\\" + word + "\\";
    MakeFolder(base.Path() + "Cel");
    MakeFolder(folder);
    WriteTextFile(folder + "a.txt", "A1");
    TInstallerPackage package;
    package.Title = word;
    package.MasterRoot = word;
    package.Files = {PackageFile("a.txt", 0, "A2"), PackageFile("b.txt", 0, "B2")};

    // One answer per look-up in turn: the first names both programs, the second only the viewer.
    // This matches Retry followed by Cancel and the two look-ups expected below.
    FakeFileHolders fake({{"Edytor", "Przeglądarka zdjęć"}, {"Przeglądarka zdjęć"}});
    ProgramWindow window(base.Path() + "inst.exe", InstallerPackageBytes(package));
    TInstallerPages& wizard = window.Form().Installer();
    Click(wizard.CBLic);
    Click(wizard.BOK);
    SetControlText(wizard.EFolder, base.Path() + "Cel");

    std::vector<Question> seen;
    // Started before the click, because Click(wizard.BOK2) blocks until both questions are
    // answered.
    std::unique_ptr<DialogScript> script = AnswerQuestions({kRetry, kCancel}, "held-files-wizard", seen);
    Click(wizard.BOK2);
    script->Join();
    ASSERT_EQ(seen.size(), 2u) << "the question was not seen twice";
    EXPECT_EQ(seen[0].text.rfind(kFilesToReplaceHeld, 0), 0u) << seen[0].text;
    EXPECT_NE(seen[0].text.find("\r\n    Edytor\r\n    Przeglądarka zdjęć\r\n"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[1].text.find("Przeglądarka zdjęć"), std::string::npos) << seen[1].text;
    EXPECT_EQ(seen[1].text.find("Edytor"), std::string::npos) << "looked at again after „Ponów”";
    // Only a.txt existed in the folder beforehand, so it is the only file put to the session;
    // b.txt would be new.
    EXPECT_EQ(fake.sessions, std::vector<Strings>{{folder + "a.txt"}});
    EXPECT_EQ(fake.lookups, 2);
    // The front one of the three panels tells which wizard page is showing.
    EXPECT_EQ(FrontChildId(GetParent(wizard.PanelKonf->Handle()), {IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST}),
              IDC_PANELKONF)
        << "the configuration page is back";
    EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A1");
    EXPECT_EQ(EntriesOf(folder), Strings{"a.txt"});

    // Once the programs are closed, "Instaluj" installs.
    Click(wizard.BOK2);
    EXPECT_EQ(ControlText(wizard.BZak), "Zakończ");
    EXPECT_EQ(ReadTextFile(folder + "a.txt"), "A2");
    // The a.txt that stood there before the product is kept for its uninstall.
    EXPECT_EQ(EntriesOf(folder), (Strings{"a.txt", "b.txt", "deinst.exe", "~devudo-originals"}));
    EXPECT_EQ(wizard.ExitCode(), 0) << "no file waits for the next start";
}

TEST(HeldFilesWindow, TheUninstallerPageNamesTheProgramsAndCanStartAgain) {
    ScratchDir base;
    const ProductFileBesideProgram product("trzymany");
    const std::string& file = product.Path();
    const TUninstallerPackage package = product.Package("DevudoOknoDeinstalacji");

    FakeFileHolders fake({{"Edytor"}});
    ProgramWindow window(base.Path() + "deinst.exe", UninstallerPackageBytes(package));
    TUninstallerPage& page = window.Form().Uninstaller();
    std::vector<Question> seen;
    std::unique_ptr<DialogScript> script =
        AnswerQuestions({ButtonControlId(ButtonKind::Yes), kCancel}, "held-files-uninstaller", seen);
    Click(page.BOdinst);
    script->Join();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, HeldFilesQuestion(kFilesToRemoveHeld, {"Edytor"}));
    EXPECT_EQ(fake.sessions, std::vector<Strings>{{file}});
    EXPECT_EQ(ControlText(page.MemoOdinst), package.Record) << "nothing was done";
    EXPECT_TRUE(IsFile(file));
    EXPECT_TRUE(IsWindowEnabled(page.BOdinst)) << "the removal can start again";
}

}  // namespace
}  // namespace devudo::test
