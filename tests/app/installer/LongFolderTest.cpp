// An installation whose folder, files or the folders they lie in would pass
// the classic path limits is refused before anything is written, silently and
// through the wizard; one that just fits installs and uninstalls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

// A product whose installation folder (chosen folder + master root, without
// its trailing backslash) is folderLength characters long, with one file of
// a path fileNameLength characters long below it; the file lies in a folder
// of a name subfolderLength characters long when that is not 0.
struct LongProduct {
    // Members are built in declaration order, so base exists before chosen takes its path.
    // folderLength must be at least the length of start, and fileNameLength at least the subfolder
    // part plus 5, because both are padded by subtraction.
    LongProduct(const std::string& prefix, size_t folderLength, size_t fileNameLength, size_t subfolderLength = 0)
        : word(UniqueWord(prefix)), chosen(base.Path() + "Cel") {
        const std::string start = chosen + "\\" + word + "\\";
        // Pads with 'd' so folder is exactly folderLength characters long, whatever the lengths of
        // the scratch path and the unique word.
        folder = start + std::string(folderLength - start.size(), 'd');
        package.Title = word;
        package.MasterRoot = folder.substr(chosen.size() + 1);
        const std::string sub = subfolderLength == 0 ? "" : std::string(subfolderLength, 's') + "\\";
        // The 4 subtracted is the length of ".txt", so name is exactly fileNameLength characters,
        // subfolder part included. The file path is then folderLength + 1 + fileNameLength long,
        // e.g. 247 + 1 + 12 = 260.
        const std::string name = sub + std::string(fileNameLength - sub.size() - 4, 'p') + ".txt";
        package.Files = {PackageFile(name, 0, "długa ścieżka")};
        file = folder + "\\" + name;
        // subfolder drops the trailing backslash of sub, giving folderLength + 1 + subfolderLength
        // characters, e.g. 200 + 1 + 47 = 248. It stays empty when there is no subfolder.
        if (!sub.empty()) subfolder = folder + "\\" + sub.substr(0, subfolderLength);
        installer = base.Path() + "inst.exe";
        MakeProgramCopy(installer, InstallerPackageBytes(package));
    }
    ~LongProduct() {
        // Removes whatever a run may have left, both the installed tree and the uninstall list
        // entry named by the unique word, so a failing case leaves no traces for the next one.
        RemoveTreeQuietly(chosen);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + word);
    }

    ScratchDir base;
    std::string word, chosen, folder, subfolder, file, installer;
    TInstallerPackage package;
};

TEST(LongInstallFolder, ASilentInstallPastThePathLimitsWritesNothingAndNamesThePathAndTheLimit) {
    struct Case {
        const char* what;
        size_t folderLength, fileNameLength, subfolderLength;
        std::string LongProduct::*refused;  // the path named
    };
    // Each refused path is exactly one past its limit. Case one: folder 248. Case two: file 247 +
    // 1 + 12 = 260. Case three: subfolder 200 + 1 + 47 = 248 while its file is 259. Case four:
    // file 200 + 1 + 59 = 260 while its folder is only 211.
    const Case cases[] = {
        {"folder with no room for a short name", 248, 5, 0, &LongProduct::folder},
        {"file path one past the limit", 247, 12, 0, &LongProduct::file},
        {"folder below one past the limit", 200, 58, 47, &LongProduct::subfolder},
        {"file path below a folder one past the limit", 200, 59, 10, &LongProduct::file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongProduct product("DevudoDluga", c.folderLength, c.fileNameLength, c.subfolderLength);
        DWORD code = 0;
        const std::string output =
            RunCaptured("\"" + product.installer + "\" /S /D=" + product.chosen, code, 30000);
        EXPECT_EQ(code, 1u) << output;
        // Files are held to 259 characters and folders to 247, so the length the message names is
        // limit + 1, matching how each case was sized.
        const size_t limit = c.refused == &LongProduct::file ? 259 : 247;
        const std::string named = product.*c.refused + " miałaby " + std::to_string(limit + 1) + " znaków";
        EXPECT_NE(output.find(named), std::string::npos) << output;
        EXPECT_NE(output.find("najwyżej " + std::to_string(limit)), std::string::npos) << output;
        EXPECT_FALSE(IsFolder(product.chosen)) << "the chosen folder was made";
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + product.word));
        // The chosen folder lies inside the scratch folder, so finding only the installer there
        // shows nothing at all was written.
        EXPECT_EQ(EntriesOf(product.base.Path()), Strings{"inst.exe"});
    }
}

TEST(LongInstallFolder, PathsRightAtTheLimitsInstallAndUninstall) {
    struct Case {
        const char* what;
        size_t folderLength, fileNameLength, subfolderLength;
    };
    const Case cases[] = {
        {"in the installation folder", 247, 11, 0},
        {"in a folder below it", 200, 58, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongProduct product("DevudoNaGranicy", c.folderLength, c.fileNameLength, c.subfolderLength);
        // Checks the fixture arithmetic before running. 247 + 1 + 11 and 200 + 1 + 58 both give
        // 259, and the subfolder 200 + 1 + 46 gives 247, so each path sits exactly on its limit.
        ASSERT_EQ(product.file.size(), 259u);
        if (!product.subfolder.empty()) {
            ASSERT_EQ(product.subfolder.size(), 247u);
        }
        DWORD code = 0;
        std::string output = RunCaptured("\"" + product.installer + "\" /S /D=" + product.chosen, code, 30000);
        ASSERT_EQ(code, 0u) << output;
        EXPECT_EQ(ReadTextFile(product.file), "długa ścieżka");
        // Runs the uninstaller silently from the installed folder, to show that paths this long
        // can also be removed.
        output = RunCaptured("\"" + product.folder + "\\deinst.exe\" /S", code, 30000);
        EXPECT_EQ(code, 0u) << output;
        EXPECT_FALSE(IsFile(product.file)) << output;
        if (!product.subfolder.empty()) {
            EXPECT_FALSE(IsFolder(product.subfolder)) << output;
        }
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + product.word));
    }
}

TEST(LongInstallFolder, TheWizardShowsTheLimitAndStaysOnTheFolderPage) {
    // Sized so the file path comes to 247 + 1 + 12 = 260, one past the file limit, while the
    // folder itself fits.
    LongProduct product("DevudoDlugaOkno", 247, 12);
    StartedCopy wizard(product.installer);
    ASSERT_NE(wizard.Window(), nullptr);
    ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    wizard.SetText(IDC_EFOLDER, product.chosen);
    // Confirms the folder page with the chosen folder typed in; the length check must answer with
    // a message box naming the file.
    wizard.Click(IDC_BOK2);
    HWND box = wizard.WaitForDialog("TMessageForm");
    ASSERT_NE(box, nullptr) << "no message about the path";
    const std::string text = MessageFormText(box);
    EXPECT_NE(text.find(product.file + " miałaby 260"), std::string::npos) << text;
    PressMessageFormButton(box, kOk);
    // After OK the box may be destroyed or only hidden, so either counts as closed.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000));
    EXPECT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    // An empty installation memo and no chosen folder show that installation never started.
    EXPECT_EQ(wizard.Text(IDC_MEMOINST), "");
    EXPECT_FALSE(IsFolder(product.chosen)) << "the chosen folder was made";
}

}  // namespace
}  // namespace devudo::test
