// Definition files associated with the program: the "><" button, the
// registry entries it writes (read back with the system's reg tool), the
// button's rule at the next start and in another copy, and a ".lc" file
// opened through the shell.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/designer/DefinitionSet.h"
#include "container/Package.h"
#include "support/DesignerTestSupport.h"
#include "support/InstallTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Runs the system's reg tool and returns its output; exitCode gets its result.
std::string RunReg(const std::string& arguments, DWORD& exitCode) {
    return RunCaptured("reg.exe " + arguments, exitCode);
}

// The default value of a key under HKEY_CLASSES_ROOT as "reg query" shows it;
// "<none>" when the key is not there.
std::string QueryDefault(const std::string& key) {
    DWORD exitCode = 0;
    std::string output = RunReg("query \"HKCR\\" + key + "\" /ve", exitCode);
    if (exitCode != 0) return "<none>";
    const std::string type = "REG_SZ";
    std::string::size_type at = output.find(type);
    if (at == std::string::npos) return "<no value>";
    std::string::size_type start = output.find_first_not_of(' ', at + type.size());
    std::string::size_type end = output.find_first_of("\r\n", start);
    return output.substr(start, end - start);
}

void RemoveAssociation() {
    DWORD ignored = 0;
    RunReg("delete \"HKCR\\.lc\" /f", ignored);
    RunReg("delete \"HKCR\\lc_auto_file\" /f", ignored);
}

// One started designer and its association button.
class StartedDesigner {
public:
    StartedDesigner(const std::string& path, const std::string& arguments = "") : process_(path, arguments) {
        window_ = WaitForTopWindow(process_.Id(), "TForm1", 20000);
    }
    ~StartedDesigner() {
        if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
        process_.WaitForExit(10000);
    }
    HWND Window() const { return window_; }
    DWORD Id() const { return process_.Id(); }
    HWND Control(int id) const { return FindControl(window_, id); }
    bool ButtonShown() const { return IsWindowVisible(Control(IDC_SBASSOC)) != FALSE; }

private:
    ChildProcess process_;
    HWND window_ = nullptr;
};

TEST(Association, ButtonFollowsTheRegistrationOfThisVeryProgramFile) {
    RemoveAssociation();
    ASSERT_EQ(QueryDefault(".lc"), "<none>");
    ScratchDir first, second;
    std::string program = first.Path() + "devudo.exe";
    MakeProgramCopy(program, "");

    {
        StartedDesigner designer(program);
        ASSERT_NE(designer.Window(), nullptr);
        EXPECT_TRUE(designer.ButtonShown()) << "never associated";

        MessageFormAnswer no(101, designer.Id());
        PostMessageA(designer.Control(IDC_SBASSOC), BM_CLICK, 0, 0);
        const MessageSeen& question = no.Join();
        ASSERT_TRUE(question.seen) << "no question";
        EXPECT_EQ(question.text, "Skojarzyć pliki .LC z programem ?");
        Sleep(300);
        EXPECT_TRUE(designer.ButtonShown());
        EXPECT_EQ(QueryDefault(".lc"), "<none>") << "No leaves the registry untouched";

        MessageFormAnswer yes(100, designer.Id());
        NoticeWatcher notice(designer.Id());
        PostMessageA(designer.Control(IDC_SBASSOC), BM_CLICK, 0, 0);
        EXPECT_TRUE(yes.Join().seen);
        EXPECT_TRUE(notice.Join().seen) << "\"Wykonano\" was not shown";
        EXPECT_TRUE(WaitUntil([&] { return !designer.ButtonShown(); }, 10000)) << "the button stays";
    }
    struct Entry {
        const char* key;
        std::string value;
    } entries[] = {
        {".lc", "lc_auto_file"},
        {"lc_auto_file", "Plik definicji dla programu Tarvelo Devudo"},
        {"lc_auto_file\\DefaultIcon", "\"" + program + "\",0\""},
        {"lc_auto_file\\shell", "open"},
        {"lc_auto_file\\shell\\open\\command", "\"" + program + "\" \"%1\""},
    };
    for (const Entry& e : entries) EXPECT_EQ(QueryDefault(e.key), e.value) << e.key;
    // The shell reads the icon's place as it does (path, index) and finds the program's icon there.
    std::string location = QueryDefault("lc_auto_file\\DefaultIcon");
    location.resize(MAX_PATH + 1);
    const int index = PathParseIconLocationA(&location[0]);
    location.resize(strlen(location.c_str()));
    EXPECT_EQ(location, program);
    HICON icon = nullptr;
    EXPECT_EQ(ExtractIconExA(location.c_str(), index, &icon, nullptr, 1), 1u);
    if (icon != nullptr) DestroyIcon(icon);

    {
        StartedDesigner again(program);
        ASSERT_NE(again.Window(), nullptr);
        EXPECT_FALSE(again.ButtonShown()) << "hidden at the next start";
    }
    {
        std::string copy = second.Path() + "devudo.exe";
        MakeProgramCopy(copy, "");
        StartedDesigner other(copy);
        ASSERT_NE(other.Window(), nullptr);
        EXPECT_TRUE(other.ButtonShown()) << "another copy is not the registered program";
    }

    // The shell's "open" of a set's ".lc" member starts the registered program
    // with the whole set loaded, the licence path taken from the ".lc" file.
    TDefinition set;
    set.Title = "Otwarty z powłoki";
    set.LicencePath = "C:\\L\\licencja z lc.txt";
    set.Files = {{"C:\\P\\app.exe", true}};
    set.ShortcutName = "Skrót z zestawu";
    SaveDefinitionSet(second.Path() + "zestaw.fs", set);
    SHELLEXECUTEINFOA open = {};
    open.cbSize = sizeof(open);
    open.fMask = SEE_MASK_NOCLOSEPROCESS;
    open.lpVerb = "open";
    std::string lcFile = second.Path() + "zestaw.lc";
    open.lpFile = lcFile.c_str();
    open.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExA(&open)) << GetLastError();
    ASSERT_NE(open.hProcess, nullptr);
    HWND opened = WaitForTopWindow(GetProcessId(open.hProcess), "TForm1", 20000);
    ASSERT_NE(opened, nullptr) << "the shell did not start the designer";
    EXPECT_EQ(ControlText(FindControl(opened, IDC_ETYTUL)), "Otwarty z powłoki");
    EXPECT_EQ(ControlText(FindControl(opened, IDC_LTYTUL)), "Otwarty z powłoki");
    EXPECT_EQ(ControlText(FindControl(opened, IDC_ELIC)), "C:\\L\\licencja z lc.txt");
    EXPECT_EQ(ControlText(FindControl(opened, IDC_ESH)), "Skrót z zestawu");
    // The list box belongs to another process: its count, mark and text length.
    HWND files = FindControl(opened, IDC_LBFILES);
    EXPECT_EQ(SendMessageA(files, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(files, LB_GETITEMDATA, 0, 0), 1);
    EXPECT_EQ(SendMessageA(files, LB_GETTEXTLEN, 0, 0), static_cast<LRESULT>(std::string("C:\\P\\app.exe").size()));
    PostMessageA(opened, WM_CLOSE, 0, 0);
    WaitForSingleObject(open.hProcess, 10000);
    CloseHandle(open.hProcess);

    // An installer ignores a ".lc" argument: it starts in installer mode.
    TInstallerPackage package;
    package.Title = "Instalka bez zestawu";
    package.ShortcutName = "Skrót instalki";
    std::string installer = first.Path() + "inst.exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    {
        StartedDesigner started(installer, "\"" + lcFile + "\"");
        ASSERT_NE(started.Window(), nullptr);
        EXPECT_EQ(WindowText(started.Window()), "Instalacja programu");
        EXPECT_EQ(ControlText(started.Control(IDC_LTYTUL)), "Instalka bez zestawu");
        EXPECT_EQ(ControlText(started.Control(IDC_ESH)), "Skrót instalki");
        EXPECT_EQ(ControlText(started.Control(IDC_ELIC)), "");
    }
    RemoveAssociation();
}

}  // namespace
}  // namespace devudo::test
