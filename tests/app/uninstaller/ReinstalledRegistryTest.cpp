// The registry a real installer and its uninstaller, run silently as programs,
// leave behind after the product was installed more than once into the same
// folder: the uninstaller takes what the installations wrote and nothing of
// another product's, whatever order the merged record lists the keys in.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/TextUtils.h"
#include "container/Package.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

class ReinstalledProduct : public ::testing::Test {
protected:
    ~ReinstalledProduct() override { CleanUp(); }

    void CleanUp() const {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (const std::string& key : {x_, p_, other_, top_}) DeleteRegTree(root, key);
        DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_);
    }
    // <x>, <p> and <other> stand for keys below Software, <top> for a key
    // right below a root, <folder> for the installation folder.
    std::string Fill(const std::string& text) const {
        std::string filled = text;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<x>", x_}, {"<p>", p_},
                                          {"<other>", other_}, {"<top>", top_}, {"<folder>", Folder()}})
            filled = ReplaceAll(filled, mark, value);
        return filled;
    }
    std::string Folder() const { return base_.Path() + "Cel\\" + word_ + "\\"; }
    std::string Install(const std::string& registryText, DWORD& code) const {
        TInstallerPackage package;
        package.Title = title_;
        package.MasterRoot = word_;
        package.Files = {PackageFile("a.txt", 0, "A")};
        package.RegistryText = Fill(registryText);
        MakeProgramCopy(installer_, InstallerPackageBytes(package));
        return RunCaptured("\"" + installer_ + "\" /S /D=" + base_.Path() + "Cel", code, 30000);
    }
    std::string Uninstall(DWORD& code) const {
        return RunCaptured("\"" + Folder() + "deinst.exe\" /S", code, 30000);
    }
    // Another product's key of the same name under HKEY_LOCAL_MACHINE.
    void MakeOthersKeys() const {
        SetRegString(HKEY_LOCAL_MACHINE, x_, "cudze", "1");
        SetRegString(HKEY_CURRENT_USER, other_, "mine", "theirs");
    }
    void ExpectOthersKeysKept() const {
        EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, x_, "cudze"), std::optional<std::string>("1"));
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, other_));
    }

    const std::string word_ = UniqueWord("DevudoPonownie");
    const std::string title_ = "Ponownie " + word_;
    const std::string x_ = "Software\\" + word_ + "X";
    const std::string p_ = "Software\\" + word_ + "P";
    const std::string other_ = "Software\\" + word_ + "Cudzy";
    const std::string top_ = word_ + "Jeden";
    ScratchDir base_;
    const std::string installer_ = base_.Path() + "inst.exe";
};

// A line whose root is written in small letters writes under the root in
// force: HKEY_CURRENT_USER here.
const char kLowerCaseLine[] = "hkey_current_user\\<x>=a=b\r\n";

TEST_F(ReinstalledProduct, TheUninstallerTakesTheKeyTheLineWroteAndNoOtherProductsKey) {
    struct Case {
        const char* what;
        Strings installs;  // the registry list of each installation, in turn
        Strings gone;      // keys under HKEY_LOCAL_MACHINE the uninstall takes too
    };
    const Case cases[] = {
        {"the same installer twice", {kLowerCaseLine, kLowerCaseLine}, {}},
        {"an upgrade that no longer writes the line", {kLowerCaseLine, ""}, {}},
        {"once, after a line under HKEY_LOCAL_MACHINE and a value overwritten in another product's key",
         {std::string("HKEY_LOCAL_MACHINE\\<p>=v=1\r\nHKEY_CURRENT_USER\\<other>=mine=1\r\n") + kLowerCaseLine},
         {"<p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CleanUp();
        MakeOthersKeys();
        DWORD code = 0;
        std::string output;
        for (const std::string& registryText : c.installs) {
            output = Install(registryText, code);
            ASSERT_EQ(code, 0u) << output;
        }
        ASSERT_TRUE(RegKeyExists(HKEY_CURRENT_USER, x_));
        output = Uninstall(code);
        EXPECT_EQ(code, 0u) << output;
        EXPECT_NE(output.find(Fill("> HKEY_CURRENT_USER\\<x> - usuwam wpis ... OK")), std::string::npos) << output;
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, x_)) << output;
        ExpectOthersKeysKept();
        for (const std::string& key : c.gone) EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Fill(key))) << key;
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallListKey + title_));
    }
}

// A record written before every entry named its root: the reinstall writes the
// roots out as that record meant them; an entry of one key level, which could
// be anywhere, is never acted on and its line says so.
TEST_F(ReinstalledProduct, AnOlderRecordKeepsItsMeaningAndAnEntryWithoutARootIsPassedOver) {
    MakeOthersKeys();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) SetRegString(root, top_, "v", "1");
    DWORD code = 0;
    std::string output = Install("HKEY_LOCAL_MACHINE\\<p>=v=1\r\n", code);
    ASSERT_EQ(code, 0u) << output;
    // As the older installer left it after the line "hkey_current_user\<x>=a=b".
    SetRegString(HKEY_CURRENT_USER, x_, "a", "b");
    const Strings older = {
        "[foldery programu]",
        "[pliki programu]",
        "<folder>a.txt",
        "[wpisy w rejestrze]",
        "key_current_user\\<x>",
        "<top>",
        "HKEY_LOCAL_MACHINE\\<p>",
        "HKEY_LOCAL_MACHINE\\" + kUninstallListKey + title_,
        "[skrót na pulpicie]",
        "[komendy deinstalatora]",
    };
    MakeProgramCopy(Folder() + "deinst.exe", UninstallerPackageBytes({title_, Fill(JoinLinesCrLf(older))}));

    output = Install("HKEY_LOCAL_MACHINE\\<p>=v=1\r\n", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string record = ReadUninstallerFile(Folder() + "deinst.exe").Record;
    EXPECT_NE(record.find(Fill("\r\nHKEY_CURRENT_USER\\<x>\r\n<top>\r\n")), std::string::npos) << record;

    // Passing over what cannot be told is no failure: the uninstall completes.
    output = Uninstall(code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find(Fill("> <top> - usuwam wpis ... pominięty: brak klucza głównego")), std::string::npos)
        << output;
    EXPECT_NE(output.find(Fill("> HKEY_CURRENT_USER\\<x> - usuwam wpis ... OK")), std::string::npos) << output;
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, x_));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, p_));
    ExpectOthersKeysKept();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) EXPECT_TRUE(RegKeyExists(root, top_));
}

}  // namespace
}  // namespace devudo::test
