// The scripted installation and removal measured against the windows: one
// package installed through the wizard and removed through the uninstaller
// page, then installed with /S /D= and removed with /S. Both ways must log the
// same steps and leave the same files, registry values, links and record.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "common/TextUtils.h"
#include "common/Windows1250.h"
#include "shell/SpecialFolders.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;


// Every file and folder under a folder, relative to it, sorted.
void ListTree(const std::string& folder, const std::string& relative, Strings& out) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + relative + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(relative + name + "\\");
            ListTree(folder, relative + name + "\\", out);
        } else {
            out.push_back(relative + name + " " + std::to_string(found.nFileSizeLow));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// What an installation leaves, read without the program's code: the files,
// the record inside the uninstaller, the registry as the system's reg tool
// lists it, and the links' targets.
struct Installed {
    Strings files;
    std::string record;
    std::string registry;
    Strings links;
};

// The lines of a run's log file between its first and its last (its times),
// in Windows-1250.
Strings StepLinesOfLog(const std::string& path) {
    const std::string bytes = ReadTextFile(path);
    Strings lines = SplitLines(bytes.size() >= 3 ? Windows1250FromUtf8(bytes.substr(3)) : std::string());
    if (lines.size() < 2) return {"<no log: " + path + ">"};
    return Strings(lines.begin() + 1, lines.end() - 1);
}

std::string RegDump(const std::string& key) {
    DWORD code = 0;
    std::string output = RunCaptured("reg.exe query \"" + key + "\" /s", code);
    return code == 0 ? output : "<none: " + key + ">";
}

Installed ReadInstalled(const std::string& chosen, const std::string& folder, const std::string& word,
                        const std::string& title, const Strings& linkPaths) {
    Installed seen;
    ListTree(chosen + "\\", "", seen.files);
    std::sort(seen.files.begin(), seen.files.end());
    seen.record = ReadUninstallerFile(folder + "deinst.exe").Record;
    seen.registry = RegDump("HKCU\\Software\\" + word) + RegDump("HKLM\\" + kUninstallListKey + title);
    for (const std::string& path : linkPaths) {
        LinkTarget link = ReadLinkTarget(path);
        seen.links.push_back(path + " -> " + (link.loaded ? link.path + " in " + link.workingFolder : "<none>"));
    }
    return seen;
}

TEST(SilentMode, InstallsAndRemovesAsTheWindowsDo) {
    const std::string word = UniqueWord("DevudoCichy");
    ScratchDir base;
    const std::string chosen = base.Path() + "Moje Programy";  // blanks: /D= takes the rest of the line
    const std::string folder = chosen + "\\" + word + "\\Vostrel\\";
    const std::string programs = SpecialFolderPath(CSIDL_PROGRAMS);
    const std::string desktop = SpecialFolderPath(CSIDL_DESKTOP);
    const std::string startFolder = programs + word + "\\Vostrel\\";
    const Strings links = {desktop + "Cichy " + word + ".lnk", startFolder + "czytaj.lnk"};

    TInstallerPackage package;
    package.Title = "Cichy " + word;
    package.MasterRoot = word + "\\Vostrel";
    package.ShortcutName = "Cichy " + word;
    package.Files.resize(2);
    package.Files[0].Name = "app.exe";
    package.Files[0].StartMenuFlag = 0;
    package.Files[0].Contents = "MZ program";
    package.Files[1].Name = "czytaj.txt";
    package.Files[1].StartMenuFlag = 1;
    package.Files[1].Contents = "Czytaj mnie";
    package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word + "=Folder=<root>\r\n" +
                           "IHKEY_CURRENT_USER\\Software\\" + word + "=Licznik=7\r\n";
    package.Commands = "CREATE | <root>dziennik.txt\r\n";
    // The second removal command fails: the removal ends with "niepowodzenie".
    package.UninstallCommands = "DEL | <root>dziennik.txt\r\nopen | <root>brak.xyz\r\n";
    const std::string installer = base.Path() + "inst " + word + ".exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));

    struct Cleanup {
        std::string word, title, programs, desktopLink;
        ~Cleanup() {
            DeleteRegTree(HKEY_CURRENT_USER, "Software\\" + word);
            DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title);
            DeleteFileA(desktopLink.c_str());
            RemoveTreeQuietly(programs + word);
        }
    } cleanup{word, package.Title, programs, links[0]};

    // Through the windows.
    std::string wizardLog;
    {
        StartedCopy wizard(installer);
        ASSERT_NE(wizard.Window(), nullptr);
        ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);  // no licence
        wizard.SetText(IDC_EFOLDER, chosen);
        wizard.Click(IDC_BOK2);
        ASSERT_TRUE(wizard.WaitForText(IDC_BZAK, "Zakończ")) << wizard.Text(IDC_MEMOINST);
        wizardLog = wizard.Text(IDC_MEMOINST);
        wizard.Click(IDC_BZAK);
        EXPECT_TRUE(wizard.WaitForExit());
    }
    const Installed byWizard = ReadInstalled(chosen, folder, word, package.Title, links);
    // A file of the user's keeps the installation's folders: both removals
    // mark them as left in place.
    const std::string usersFile = folder + "notatki.txt";
    WriteTextFile(usersFile, "moje");
    std::string pageRecord;
    ScratchDir logs;  // beside the chosen folder only the installer may stand
    const std::string pageLog = logs.Path() + "usuwanie.log";
    {
        StartedCopy remover(folder + "deinst.exe", StartedCopy::Arguments{"/LOG=" + pageLog});
        ASSERT_NE(remover.Window(), nullptr);
        remover.Click(IDC_BODINST);
        HWND question = remover.WaitForDialog("TMessageForm");
        ASSERT_NE(question, nullptr);
        PressMessageFormButton(question, kYes);
        ASSERT_TRUE(remover.WaitForText(IDC_BUTTON2, "Zamknij")) << remover.Text(IDC_MEMOODINST);
        pageRecord = remover.Text(IDC_MEMOODINST);
        remover.Click(IDC_BUTTON2);
        EXPECT_TRUE(remover.WaitForExit());
    }
    Strings leftByPage;
    ListTree(chosen + "\\", "", leftByPage);
    const std::string registryLeftByPage = RegDump("HKCU\\Software\\" + word);
    // Start again from nothing, so that both installations create the same folders.
    RemoveTreeQuietly(chosen);

    // Scripted.
    DWORD code = 0;
    const std::string silentLog = RunCaptured(Quoted(installer) + " /S /D=" + chosen, code);
    EXPECT_EQ(code, 0u) << silentLog;
    // The files the package check unpacked were all moved: beside the chosen
    // folder only the installer stands.
    Strings aroundChosen;
    ListTree(base.Path(), "", aroundChosen);
    Strings outside;
    for (const std::string& entry : aroundChosen)
        if (entry.rfind("Moje Programy\\", 0) != 0) outside.push_back(entry);
    ASSERT_EQ(outside.size(), 1u) << JoinLinesCrLf(outside);
    EXPECT_EQ(outside[0].rfind("inst " + word + ".exe ", 0), 0u) << outside[0];
    EXPECT_EQ(SplitLines(silentLog), SplitLines(wizardLog));
    const Installed bySilent = ReadInstalled(chosen, folder, word, package.Title, links);
    EXPECT_EQ(bySilent.files, byWizard.files);
    EXPECT_EQ(bySilent.record, byWizard.record);
    EXPECT_EQ(bySilent.registry, byWizard.registry);
    EXPECT_EQ(bySilent.links, byWizard.links);
    EXPECT_NE(bySilent.registry.find("QuietUninstallString"), std::string::npos) << bySilent.registry;
    EXPECT_NE(bySilent.registry.find(Quoted(folder + "deinst.exe") + " /S"), std::string::npos);
    WriteTextFile(usersFile, "moje");

    const std::string removalLog = RunCaptured(Quoted(folder + "deinst.exe") + " /S", code);
    EXPECT_EQ(code, 3u) << "a removal command failed\n" << removalLog;
    Strings markedOnPage;
    for (const std::string& line : SplitLines(pageRecord))
        if (line.compare(0, 2, "> ") == 0) markedOnPage.push_back(line);
    EXPECT_FALSE(markedOnPage.empty());
    EXPECT_NE(pageRecord.find(" - usuwam folder ... pozostawiony: folder nie jest pusty"), std::string::npos)
        << pageRecord;
    // The console shows the steps in the order they happened, as the page's
    // log file has them; the page shows them where the record lists them.
    EXPECT_EQ(SplitLines(removalLog), StepLinesOfLog(pageLog));
    // Its steps, then the closing line as the installation ends.
    Strings shownSorted = SplitLines(removalLog);
    ASSERT_FALSE(shownSorted.empty());
    EXPECT_EQ(shownSorted.back(), "____________________________________to wszystko.");
    shownSorted.pop_back();
    std::sort(shownSorted.begin(), shownSorted.end());
    std::sort(markedOnPage.begin(), markedOnPage.end());
    EXPECT_EQ(shownSorted, markedOnPage);
    Strings leftBySilent;
    ListTree(chosen + "\\", "", leftBySilent);
    EXPECT_EQ(leftBySilent, leftByPage);
    EXPECT_EQ(RegDump("HKCU\\Software\\" + word), registryLeftByPage);
    EXPECT_FALSE(IsFile(links[0]));
    EXPECT_FALSE(IsFolder(startFolder));
}

}  // namespace
}  // namespace devudo::test
