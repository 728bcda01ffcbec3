// "Utwórz instalkę" on the real window: the installer it writes is read back
// with the package reader and compared with the definition field by field.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <commctrl.h>
#include <iterator>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/designer/DefinitionSet.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "container/InstallerPackageReader.h"
#include "container/Package.h"
#include "container/Payload.h"
#include "dialogs/MessageForm.h"
#include "support/DesignerTestSupport.h"
#include "support/WinTestSupport.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {

void AddEntry(DesignerWindow& designer, const std::string& path, bool marked) {
    HWND list = designer.Control(IDC_LBFILES);
    LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(path).c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), marked ? 1 : 0);
}

// Presses "Utwórz instalkę" and answers its save dialog with the output path;
// notes whether the notice or an error box appeared. The outcome expected is
// waited for; the others are given a short while. The question before a build
// of an empty list is answered "Tak": these builds are about what follows it.
enum class Outcome { Notice, Error, Nothing };
struct BuildResult {
    FileDialogSeen dialog;
    bool notice = false;
    MessageSeen error;
};
BuildResult Build(DesignerWindow& designer, const std::string& output, Outcome expected = Outcome::Notice) {
    FileDialogAnswer answer(output);
    NoticeWatcher notice(GetCurrentProcessId(), expected == Outcome::Notice ? 15000 : 1500);
    ErrorBoxAnswer error(GetCurrentProcessId(), expected == Outcome::Error ? 15000 : 1500);
    WindowWatcher question(
        TMessageForm::kClassName, [](HWND form) { return GetDlgItem(form, kMessageFormYes) != nullptr; },
        [](HWND form) {
            PostMessageW(form, WM_COMMAND, MAKEWPARAM(kMessageFormYes, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(form, kMessageFormYes)));
        });
    SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
    question.Finish();
    BuildResult result;
    result.dialog = answer.Join();
    result.notice = notice.Join().seen;
    result.error = error.Join();
    return result;
}

// The names in the designer's folder: a failed build leaves no file of its own.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

TInstallerPackage ReadInstaller(const std::string& path) {
    TPayload payload(path);
    EXPECT_TRUE(payload.HasPayload());
    FileStream in(path, FileStream::Access::Read);
    in.Seek(payload.PackageStart());
    PackageReader reader(in, static_cast<int64_t>(payload.PackageStart()) + payload.PackageLength());
    TInstallerPackage package = ReadInstallerPackage(reader);
    EXPECT_EQ(reader.Remaining(), 0) << "nothing follows the last field";
    return package;
}

// The raw count of each file entry's contents blob, read field by field.
std::vector<int32_t> ContentCounts(const std::string& path) {
    TPayload payload(path);
    FileStream in(path, FileStream::Access::Read);
    in.Seek(payload.PackageStart());
    PackageReader reader(in, static_cast<int64_t>(payload.PackageStart()) + payload.PackageLength());
    TInstallerPackageReader package(reader);
    package.SkipTo(TInstallerField::FileCount);
    package.TakeInt32();
    std::vector<int32_t> counts;
    while (package.Field() == TInstallerField::FileName) {
        package.TakeFileHead();
        counts.push_back(package.SkipBody().Count);
    }
    return counts;
}

TEST(AssemblyWindow, InstallerCarriesTheDefinitionFieldByField) {
    DesignerWindow designer;
    const std::string& dir = designer.Folder();
    CreateDirectoryA((dir + "inny").c_str(), nullptr);
    std::string banner = SolidBitmap(5, 3, RGB(1, 2, 3));
    std::string appBytes(200000, '\0');
    for (size_t i = 0; i < appBytes.size(); ++i) appBytes[i] = static_cast<char>((i * 7919) >> 5);
    StringToFile(banner, dir + "baner.bmp");
    StringToFile("Licencja\r\nDruga linia", dir + "licencja.txt");
    StringToFile(appBytes, dir + "app.exe");
    StringToFile("", dir + "pusty.txt");
    StringToFile("drugi app", dir + "inny\\dodatek.exe");

    SetText(designer, IDC_ETYTUL, "Zażółć Vostrel");
    SetText(designer, IDC_EBANER, dir + "baner.bmp");
    SetText(designer, IDC_ELIC, dir + "licencja.txt");
    AddEntry(designer, dir + "app.exe", false);
    AddEntry(designer, dir + "pusty.txt", true);
    AddEntry(designer, dir + "inny\\dodatek.exe", true);
    SetText(designer, IDC_EMASTERROOT, "Firma\\Program");
    SetText(designer, IDC_ESH, "Skrót");
    designer.Form().Designer().RegistryGrid->SetRows({{"HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>"}, {"bez znaku"}});
    SetText(designer, IDC_MEMOKOMEND, "open|<root>app.exe|\"/s\"\r\ndel|<root>x");
    SetText(designer, IDC_MEMODEINST, "del|<root>log.txt\r\n");

    std::string output = dir + "wynik.exe";
    BuildResult built = Build(designer, output);
    ASSERT_TRUE(built.dialog.seen) << "no save dialog";
    EXPECT_EQ(built.dialog.caption, "Zapisz jako");
    EXPECT_EQ(built.dialog.filter, "Instalka (*.exe)");
    EXPECT_EQ(built.dialog.startName, "inst Zażółć Vostrel.exe");
    EXPECT_TRUE(built.notice) << "\"Wykonano\" was not shown";
    EXPECT_FALSE(built.error.seen) << built.error.text;

    TInstallerPackage package = ReadInstaller(output);
    EXPECT_EQ(package.Title, "Zażółć Vostrel");
    EXPECT_EQ(package.MasterRoot, "Firma\\Program");
    EXPECT_EQ(package.Banner, banner);
    EXPECT_EQ(package.Licence, "Licencja\r\nDruga linia");
    EXPECT_EQ(package.ShortcutName, "Skrót");
    ASSERT_EQ(package.Files.size(), 3u);
    struct Expected {
        const char* name;
        int32_t flag;
        std::string contents;
    } files[] = {{"app.exe", 0, appBytes}, {"pusty.txt", 1, ""}, {"dodatek.exe", 1, "drugi app"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(package.Files[i].Name, files[i].name) << i;
        EXPECT_EQ(package.Files[i].StartMenuFlag, files[i].flag) << i;
        EXPECT_TRUE(package.Files[i].Contents == files[i].contents) << i;
    }
    std::vector<int32_t> counts = ContentCounts(output);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1], 0) << "an empty file is an empty blob";
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(package.RegistryText, "HKEY_CURRENT_USER\\Software\\Firma=Folder=<root>\r\nbez znaku=\r\n");
    EXPECT_EQ(package.Commands, "open|<root>app.exe|\"/s\"\r\ndel|<root>x");
    EXPECT_EQ(package.UninstallCommands, "del|<root>log.txt\r\n");
    // In front of the package stands the program, byte for byte.
    EXPECT_EQ(TPayload(output).PackageStart(), static_cast<int32_t>(FileToString(designer.Program()).size()));
    EXPECT_EQ(FileToString(output).substr(0, TPayload(output).PackageStart()), FileToString(designer.Program()));
    // The designer's contents are not changed by building.
    EXPECT_EQ(designer.Text(IDC_ETYTUL), "Zażółć Vostrel");
    EXPECT_EQ(FileEntries(designer.Control(IDC_LBFILES)).size(), 3u);
}

// The command-line build loads a set as "Wczytaj definicje" does and must
// write the very bytes "Utwórz instalkę" writes; its errors end the process
// with 1 and a line naming what went wrong.
TEST(AssemblyWindow, CommandLineBuildWritesTheButtonsBytesAndReportsItsErrors) {
    DesignerWindow designer;
    const std::string& dir = designer.Folder();
    StringToFile(SolidBitmap(4, 2, RGB(9, 8, 7)), dir + "baner.bmp");
    StringToFile("{\\rtf1 Licencja}", dir + "licencja.rtf");
    StringToFile(std::string(70000, 'a') + "koniec", dir + "app.exe");
    StringToFile("Czytaj", dir + "czytaj.txt");
    TDefinition definition;
    definition.Title = "Wiersz Vostrel";
    definition.BannerPath = dir + "baner.bmp";
    definition.LicencePath = dir + "licencja.rtf";
    definition.Files = {{dir + "app.exe", false}, {dir + "czytaj.txt", true}};
    definition.MasterRoot = "Tarvelo\\Wiersz";
    definition.ShortcutName = "Wiersz";
    definition.RegistryRows = {{"HKEY_CURRENT_USER\\Software\\Wiersz=Folder=<root>"}};
    definition.Commands = "CREATE | <root>a.txt\r\n";
    definition.UninstallCommands = "DEL | <root>a.txt\r\n";
    SaveDefinitionSet(dir + "zestaw.fs", definition);

    {
        FileDialogAnswer answer(dir + "zestaw.fs");
        SendMessageA(designer.Control(IDC_SBLOAD), BM_CLICK, 0, 0);
        ASSERT_TRUE(answer.Join().seen);
    }
    ASSERT_TRUE(Build(designer, dir + "z okna.exe").notice);

    const std::string program = "\"" + designer.Program() + "\" /build ";
    DWORD code = 0;
    std::string output = RunCaptured(program + "\"" + dir + "zestaw.km\" /out \"" + dir + "z wiersza.exe\"", code);
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find("z wiersza.exe: plików 2"), std::string::npos) << output;
    EXPECT_TRUE(FileToString(dir + "z wiersza.exe") == FileToString(dir + "z okna.exe"));

    StringToFile("", dir + "zajete");  // a file where the output's folder should be
    struct Case {
        const char* what;
        std::string arguments;
        DWORD code;
        std::string named;
    } cases[] = {
        {"unwritable output", "\"" + dir + "zestaw.fs\" /out \"" + dir + "zajete\\x.exe\"", 1, "zajete"},
        {"missing set", "\"" + dir + "brak.fs\"", 1, "brak.fs"},
        {"no set", "", 2, "/build"},
        {"unknown switch", "\"" + dir + "zestaw.fs\" /wynik x.exe", 2, "/wynik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        output = RunCaptured(program + c.arguments, code);
        EXPECT_EQ(code, c.code) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
    }
    EXPECT_EQ(GetFileAttributesA((dir + "zajete\\x.exe").c_str()), INVALID_FILE_ATTRIBUTES);

    // A build that fails leaves the installer standing at /out as it was, and
    // the program is never an output.
    TDefinition broken = definition;
    broken.Files.push_back({dir + "brak.dll", false});
    SaveDefinitionSet(dir + "zly.fs", broken);
    const std::string installer = FileToString(dir + "z wiersza.exe");
    const std::string self = FileToString(designer.Program());
    const std::vector<std::string> before = FolderNames(dir);
    struct Failure {
        const char* what;
        std::string arguments;
        std::string named;
    } failures[] = {
        {"missing listed file", "\"" + dir + "zly.fs\" /out \"" + dir + "z wiersza.exe\"", dir + "brak.dll"},
        {"the program as the output", "\"" + dir + "zestaw.fs\" /out \"" + designer.Program() + "\"",
         "programu \"" + designer.Program() + "\""},
        {"a set member as the output", "\"" + dir + "zestaw.fs\" /out \"" + dir + "zestaw.rg\"",
         "pliku zestawu \"" + dir + "zestaw.rg\""},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.what);
        output = RunCaptured(program + c.arguments, code);
        EXPECT_EQ(code, 1u) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
    }
    {
        // A listed file held open without sharing cannot be read: named, with the reason in Polish.
        HANDLE held = CreateFileA((dir + "czytaj.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        output = RunCaptured(program + "\"" + dir + "zestaw.fs\" /out \"" + dir + "z wiersza.exe\"", code);
        CloseHandle(held);
        EXPECT_EQ(code, 1u) << output;
        EXPECT_NE(output.find("\"" + dir + "czytaj.txt\": plik jest używany przez inny program"), std::string::npos)
            << output;
    }
    EXPECT_TRUE(FileToString(dir + "z wiersza.exe") == installer) << "the older installer is unchanged";
    EXPECT_TRUE(FileToString(designer.Program()) == self);
    EXPECT_EQ(FolderNames(dir), before) << "no new file stays behind";
}

TEST(AssemblyWindow, BuildingTwiceLeavesOnePackageAndOneTrailer) {
    DesignerWindow designer;
    std::string output = designer.Folder() + "inst Tarvelo Vostrel.exe";
    std::string program = FileToString(designer.Program());
    ASSERT_TRUE(Build(designer, output).notice);
    int64_t first = FileToString(output).size();
    BuildResult again = Build(designer, output);
    EXPECT_TRUE(again.dialog.overwriteQuestion) << "the dialog asks before replacing";
    EXPECT_TRUE(again.notice);
    std::string bytes = FileToString(output);
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), first);
    TPayload payload(output);
    EXPECT_EQ(payload.PackageStart(), static_cast<int32_t>(program.size()));
    EXPECT_EQ(static_cast<size_t>(payload.PackageStart()) + payload.PackageLength() + 41, bytes.size());
    TInstallerPackage package = ReadInstaller(output);
    EXPECT_EQ(package.Title, "Tarvelo Vostrel");
    EXPECT_EQ(package.MasterRoot, "Tarvelo\\Vostrel");
    EXPECT_EQ(package.ShortcutName, "Vostrel");
    EXPECT_TRUE(package.Files.empty());
    EXPECT_EQ(package.Banner, "");
    EXPECT_EQ(package.Licence, "");
}

TEST(AssemblyWindow, TheProgramsOwnPathOrACancelledDialogBuildsNothing) {
    DesignerWindow designer;
    std::string program = FileToString(designer.Program());
    std::string upper = designer.Folder() + "DEVUDO.EXE";
    // Another name of the same file is the program's own path as well.
    std::string linked = designer.Folder() + "dowiazanie.exe";
    ASSERT_TRUE(CreateHardLinkA(linked.c_str(), designer.Program().c_str(), nullptr));
    for (const std::string& chosen : {designer.Program(), upper, linked, std::string()}) {
        SCOPED_TRACE(chosen);
        BuildResult built = Build(designer, chosen, Outcome::Nothing);
        EXPECT_TRUE(built.dialog.seen);
        EXPECT_FALSE(built.notice) << "no notice";
        EXPECT_FALSE(built.error.seen) << "no message";
        EXPECT_EQ(FileToString(designer.Program()), program);
    }
    EXPECT_FALSE(FileExists(designer.Folder() + "inst Tarvelo Vostrel.exe"));
}

TEST(AssemblyWindow, MissingListedFileLeavesTheOlderInstallerAsItWas) {
    DesignerWindow designer;
    std::string output = designer.Folder() + "inst.exe";
    ASSERT_TRUE(Build(designer, output).notice);  // an older installer stands there
    ASSERT_TRUE(TPayload(output).HasPayload());
    const std::string older = FileToString(output);
    const std::vector<std::string> before = FolderNames(designer.Folder());

    std::string missing = designer.Folder() + "brak.dll";
    AddEntry(designer, missing, true);
    BuildResult built = Build(designer, output, Outcome::Error);
    EXPECT_FALSE(built.notice) << "\"Wykonano\" is not shown";
    ASSERT_TRUE(built.error.seen) << "no error box";
    EXPECT_NE(built.error.text.find(missing), std::string::npos) << built.error.text;
    EXPECT_NE(built.error.text.find("nie istnieje"), std::string::npos) << built.error.text;
    EXPECT_TRUE(FileToString(output) == older) << "the older installer is unchanged";
    EXPECT_EQ(FolderNames(designer.Folder()), before) << "no new file stays behind";
}

TEST(AssemblyWindow, ACopyThatCannotBeMadeStopsWithAnErrorNamingTheOutput) {
    DesignerWindow designer;
    std::string output = designer.Folder() + "zajety.exe";
    StringToFile("stary plik", output);
    // Held open without sharing: the copy cannot replace it.
    HANDLE held = CreateFileA(output.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    BuildResult built = Build(designer, output, Outcome::Error);
    CloseHandle(held);
    EXPECT_FALSE(built.notice);
    ASSERT_TRUE(built.error.seen);
    EXPECT_NE(built.error.text.find(output), std::string::npos) << built.error.text;
    EXPECT_EQ(FileToString(output), "stary plik") << "nothing is appended to the old file";
}


// What the progress window showed while the build was held.
struct ProgressSeen {
    std::string caption, line, button;
    int position = -1;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool cancelTaken = false;
};

// A build held at one of its check points shows the progress window over the
// disabled designer; "Anuluj" stops it with no output, no file of its own and
// no message, and the designer builds again afterwards.
TEST(AssemblyWindow, TheProgressWindowShowsTheBuildAndItsCancelLeavesNothing) {
    DesignerWindow designer;
    const std::string& dir = designer.Folder();
    // Blocks are read 512 KiB at a time: two, two and one, 2,5 MB in all.
    const std::string first(1 << 20, 'a'), second(1 << 20, 'b'), third(1 << 19, 'c');
    StringToFile(first, dir + "a.bin");
    StringToFile(second, dir + "b.bin");
    StringToFile(third, dir + "c.bin");
    AddEntry(designer, dir + "a.bin", false);
    AddEntry(designer, dir + "b.bin", false);
    AddEntry(designer, dir + "c.bin", true);
    const std::string output = dir + "wynik.exe";
    const std::vector<std::string> before = FolderNames(dir);

    // Held at the fourth check point (the start, the first file, its first
    // block, its second block) until the window has been looked at.
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    std::atomic<int> checks{0};
    designer.Form().Designer().BuildCheckPoint = [&] {
        if (++checks == 4) WaitForSingleObject(release, 20000);
    };
    ProgressSeen seen;
    const std::string expectedLine = "plik 1 z 3, 1,0 MB z 2,5 MB";
    WindowWatcher progress(
        "TBuildProgressWindow", {},
        [&](HWND window) {
            HWND line = FindControl(window, IDC_BUILDPROGRESSLINE);
            HWND bar = FindControl(window, IDC_BUILDPROGRESSBAR);
            HWND cancel = FindControl(window, IDC_BUILDCANCEL);
            WaitUntil([&] { return ControlText(line) == expectedLine; }, 5000);
            seen.caption = WindowText(window);
            seen.line = ControlText(line);
            seen.button = ControlText(cancel);
            seen.position = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
            seen.owner = GetWindow(window, GW_OWNER);
            seen.ownerEnabled = IsWindowEnabled(designer.Window()) != FALSE;
            SaveScreenshot(window, "designer-build-progress");
            PostMessageA(cancel, BM_CLICK, 0, 0);
            seen.cancelTaken = WaitUntil([&] { return !IsWindowEnabled(cancel); }, 5000);
            SetEvent(release);
        });
    FileDialogAnswer answer(output);
    NoticeWatcher notice(GetCurrentProcessId(), 30000);
    ErrorBoxAnswer error(GetCurrentProcessId(), 30000);
    SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
    SetEvent(release);  // whatever the watcher managed
    ASSERT_TRUE(progress.Join()) << "no progress window";
    CloseHandle(release);
    // The click has returned: a notice or a box it showed has come and gone.
    const bool dialogSeen = answer.Join().seen;
    const bool noticeSeen = notice.Finish().seen;
    const MessageSeen errorSeen = error.Finish();

    EXPECT_EQ(seen.caption, "Tworzenie instalki");
    EXPECT_EQ(seen.line, expectedLine);
    EXPECT_EQ(seen.position, 400) << "the bar goes by bytes";
    EXPECT_EQ(seen.button, "Anuluj");
    EXPECT_EQ(seen.owner, designer.Window());
    EXPECT_FALSE(seen.ownerEnabled) << "the designer waits while the build runs";
    EXPECT_TRUE(seen.cancelTaken) << "\"Anuluj\" was not taken";

    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(checks, 4) << "the build stopped at the check point after the cancel";
    EXPECT_FALSE(noticeSeen) << "a cancelled build says nothing";
    EXPECT_FALSE(errorSeen.seen) << errorSeen.text;
    EXPECT_FALSE(FileExists(output));
    EXPECT_EQ(FolderNames(dir), before) << "no new file stays behind";
    EXPECT_TRUE(IsWindowEnabled(designer.Window()));
    EXPECT_EQ(FindTopWindow(GetCurrentProcessId(), "TBuildProgressWindow"), nullptr);

    // Let go, the same build runs to its end.
    designer.Form().Designer().BuildCheckPoint = nullptr;
    ASSERT_TRUE(Build(designer, output).notice);
    TInstallerPackage package = ReadInstaller(output);
    ASSERT_EQ(package.Files.size(), 3u);
    EXPECT_TRUE(package.Files[0].Contents == first);
    EXPECT_TRUE(package.Files[1].Contents == second);
    EXPECT_TRUE(package.Files[2].Contents == third);
    EXPECT_TRUE(IsWindowEnabled(designer.Window()));
}

// A file line and a marked folder line with two levels below it: the progress
// window counts the folder's files, and the installer carries each under the
// folder's name with its path below it, in byte order, none of them marked;
// the empty folder inside is not carried.
TEST(AssemblyWindow, AFolderLineIsPackedAsATreeAndItsFilesCounted) {
    DesignerWindow designer;
    const std::string& dir = designer.Folder();
    const std::string folder = dir + "Dodatki żółte";
    for (const std::string& made : {folder, folder + "\\język", folder + "\\pusty"})
        ASSERT_TRUE(CreateDirectoryW(Widen(made).c_str(), nullptr)) << made;
    StringToFile("program", dir + "app.exe");
    StringToFile("wielka", folder + "\\Z.txt");
    StringToFile("biblioteka", folder + "\\a.dll");
    StringToFile("tekst", folder + "\\język\\pl.txt");
    AddEntry(designer, dir + "app.exe", false);
    ASSERT_TRUE(BrowseForFolderWith(designer.Control(IDC_SBADDFOLDER), Widen(folder)));
    designer.Form().Designer().FileList->SetChecked(1, true);
    ASSERT_EQ(FileEntries(designer.Control(IDC_LBFILES)),
              (std::vector<std::string>{dir + "app.exe|0", folder + "\\|1"}));

    // Held at its third check point (the start, the first file, its block)
    // until the window has been read.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    std::atomic<int> checks{0};
    designer.Form().Designer().BuildCheckPoint = [&] {
        if (++checks == 3) WaitForSingleObject(release, 20000);
    };
    const std::string expectedLine = "plik 1 z 4, 0,0 MB z 0,0 MB";
    std::string line;
    WindowWatcher progress("TBuildProgressWindow", {}, [&](HWND window) {
        HWND text = FindControl(window, IDC_BUILDPROGRESSLINE);
        WaitUntil([&] { return ControlText(text) == expectedLine; }, 5000);
        line = ControlText(text);
        SetEvent(release);
    });
    const std::string output = dir + "wynik.exe";
    BuildResult built = Build(designer, output);
    SetEvent(release);  // whatever the watcher managed
    ASSERT_TRUE(progress.Join()) << "no progress window";
    CloseHandle(release);
    EXPECT_TRUE(built.notice) << "\"Wykonano\" was not shown";
    EXPECT_FALSE(built.error.seen) << built.error.text;
    EXPECT_EQ(line, expectedLine);

    const TInstallerPackage package = ReadInstaller(output);
    struct Expected {
        const char* name;
        const char* contents;
    } files[] = {{"app.exe", "program"},
                 {"Dodatki żółte\\Z.txt", "wielka"},
                 {"Dodatki żółte\\a.dll", "biblioteka"},
                 {"Dodatki żółte\\język\\pl.txt", "tekst"}};
    ASSERT_EQ(package.Files.size(), std::size(files));
    for (size_t i = 0; i < std::size(files); ++i) {
        EXPECT_EQ(package.Files[i].Name, files[i].name) << i;
        EXPECT_EQ(package.Files[i].StartMenuFlag, 0) << i;
        EXPECT_EQ(package.Files[i].Contents, files[i].contents) << i;
    }
}

// The program file gone: the copy, made on the packing thread, leaves the
// message to the designer's thread once the build is over; nothing stays.
TEST(AssemblyWindow, AMissingProgramIsReportedAfterTheBuildAndLeavesNothing) {
    DesignerWindow designer;
    ASSERT_TRUE(DeleteFileA(designer.Program().c_str()));
    // A listed file: no question comes before the build.
    StringToFile("plik", designer.Folder() + "plik.txt");
    AddEntry(designer, designer.Folder() + "plik.txt", false);
    const std::string output = designer.Folder() + "inst.exe";
    const std::vector<std::string> before = FolderNames(designer.Folder());
    FileDialogAnswer answer(output);
    MessageFormAnswer message(kMessageFormOk);
    NoticeWatcher notice;
    SendMessageA(designer.Control(IDC_SBSAVETOPAYLOAD), BM_CLICK, 0, 0);
    EXPECT_TRUE(answer.Join().seen);
    const MessageSeen& seen = message.Finish();
    ASSERT_TRUE(seen.seen) << "no message";
    EXPECT_EQ(seen.text, "Plik nie istnieje: " + designer.Program());
    EXPECT_FALSE(notice.Finish().seen) << "\"Wykonano\" is not shown";
    EXPECT_FALSE(FileExists(output));
    EXPECT_EQ(FolderNames(designer.Folder()), before) << "no new file stays behind";
    EXPECT_TRUE(IsWindowEnabled(designer.Window()));
}

}  // namespace
}  // namespace devudo::test
