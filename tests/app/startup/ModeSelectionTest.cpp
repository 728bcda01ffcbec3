// Start-up chooses the role from the appended package: copies of the built
// program with packages appended, each started as a process, and the states
// of its running window read back.
#include <gtest/gtest.h>

#include "app/ControlIds.h"
#include "common/Blob.h"
#include "common/Stream.h"
#include "container/Package.h"
#include "container/PayloadTrailer.h"
#include "support/ByteBuilder.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// A copy of the program with the package appended, started in a folder of
// its own under the given name.
struct StartedProgram {
    StartedProgram(const std::string& name, const std::string& packageBytes)
        : copy(folder / name, packageBytes) {}
    HWND Window() const { return copy.Window(); }
    HWND Control(int id) const { return copy.Control(id); }
    int FrontPage() const { return copy.FrontPage(); }

    ScratchDir folder;
    StartedCopy copy;
};

TEST(ModeSelection, NoPackageOrEmptyTrailerOpensTheDesigner) {
    TPayloadTrailer zeroLength;
    zeroLength.Init();  // the marker with start 0 and length 0
    TrailerBytes trailer = zeroLength.ToBytes();
    struct Case {
        const char* name;
        std::string appended;
        const char* taskbar;  // the exe name up to its first dot, lower case after the first letter
    } cases[] = {{"Bare.Program.exe", "", "Bare"}, {"ZERO-Trailer.exe", std::string(trailer.begin(), trailer.end()), "Zero-trailer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        std::string path = folder.Path() + c.name;
        MakeProgramCopy(path, "");
        if (!c.appended.empty()) {
            FileStream f(path, FileStream::Access::ReadWrite);
            f.Seek(f.Size());
            f.WriteString(c.appended);
        }
        ChildProcess process(path, "");
        HWND window = WaitForTopWindow(process.Id(), "TForm1", 20000);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WindowText(window), "Instalka programu");
        EXPECT_EQ(TaskbarEntryText(window), c.taskbar);
        EXPECT_EQ(FrontChildId(window, {IDC_PANEL0, IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST, IDC_PANELDEINST}),
                  IDC_PANEL0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(process.WaitForExit(10000), 0u);
    }
}

TEST(ModeSelection, InstallerWithLicenceBannerAndShortcutOpensOnTheLicencePage) {
    TInstallerPackage package;
    package.Title = "Zażółć Vostrel";
    package.MasterRoot = "Tarvelo\\Vostrel";
    package.Banner = SolidBitmap(4, 2, RGB(255, 0, 0));
    package.Licence = "Pierwsza linia\nDruga linia";
    package.ShortcutName = "Vostrel";
    StartedProgram program("inst a.exe", InstallerPackageBytes(package));
    ASSERT_NE(program.Window(), nullptr);
    EXPECT_EQ(WindowText(program.Window()), "Instalacja programu");
    EXPECT_EQ(TaskbarEntryText(program.Window()), "Devudo Zażółć Vostrel");
    EXPECT_EQ(program.FrontPage(), IDC_PANELLIC);
    EXPECT_EQ(ControlText(program.Control(IDC_LTYTUL)), "Zażółć Vostrel");
    EXPECT_EQ(ControlText(program.Control(IDC_RELIC)), "Pierwsza linia\r\nDruga linia\r\n");
    EXPECT_FALSE(ControlChecked(program.Control(IDC_CBLIC)));
    EXPECT_TRUE(IsWindowEnabled(program.Control(IDC_CBLIC)));
    EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_BOK)));
    EXPECT_TRUE(IsWindowVisible(program.Control(IDC_BWSTECZ2)));
    for (int box : {IDC_CBIKONAPULP, IDC_CBFOLDSTART}) {
        EXPECT_TRUE(ControlChecked(program.Control(box)));
        EXPECT_TRUE(IsWindowEnabled(program.Control(box)));
    }
    EXPECT_EQ(ControlText(program.Control(IDC_ESH)), "Vostrel");
    std::string folder = ControlText(program.Control(IDC_EFOLDER));
    EXPECT_EQ(folder, "C:\\Program Files\\");
    // The banner picture is stretched over the strip: red away from the title.
    RECT strip;
    GetWindowRect(program.Control(IDC_PANEL1), &strip);
    HDC screen = GetDC(nullptr);
    COLORREF pixel = GetPixel(screen, strip.left + 3, strip.top + 3);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixel, RGB(255, 0, 0));
    SaveScreenshot(program.Window(), "installer-licence-page");
}

TEST(ModeSelection, InstallerWithoutLicenceBannerOrShortcutOpensOnTheConfigurationPage) {
    TInstallerPackage package;
    package.Title = "Bez licencji";
    StartedProgram program("inst b.exe", InstallerPackageBytes(package));
    ASSERT_NE(program.Window(), nullptr);
    EXPECT_EQ(program.FrontPage(), IDC_PANELKONF);
    EXPECT_TRUE(ControlChecked(program.Control(IDC_CBLIC)));
    EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_CBLIC)));
    EXPECT_FALSE(IsWindowVisible(program.Control(IDC_BWSTECZ2)));
    for (int box : {IDC_CBIKONAPULP, IDC_CBFOLDSTART}) {
        EXPECT_FALSE(ControlChecked(program.Control(box)));
        EXPECT_FALSE(IsWindowEnabled(program.Control(box)));
    }
    RECT strip;
    GetWindowRect(program.Control(IDC_PANEL1), &strip);
    HDC screen = GetDC(nullptr);
    COLORREF pixel = GetPixel(screen, strip.left + 3, strip.top + 3);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixel, RGB(190, 227, 172));
    SaveScreenshot(program.Window(), "installer-configuration-page");
}

// The head's banner and licence as start-up meets them: a count of 0 or below
// or a licence with nothing to read means none, with no message.
TEST(ModeSelection, AbsentBannerAndLicenceOpenTheConfigurationPageWithoutAMessage) {
    const std::string rest = Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0);
    auto text = [](const std::string& t) { return Int32Bytes(static_cast<int32_t>(t.size())) + t; };
    TInstallerPackage blank;
    blank.Title = "Pusta";
    blank.Licence = "{\\rtf1\\ansi \\par \\par }";
    struct Case {
        const char* name;
        std::string bytes;
        const char* title;
    } cases[] = {
        {"counts below 0", Int32Bytes(1) + text("Ujemne") + text("") + Int32Bytes(-1) + Int32Bytes(-7) + text("") + rest,
         "Ujemne"},
        {"an RTF licence of empty paragraphs", InstallerPackageBytes(blank), "Pusta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram program("inst n.exe", c.bytes);
        ASSERT_NE(program.Window(), nullptr);
        EXPECT_EQ(program.FrontPage(), IDC_PANELKONF);
        EXPECT_EQ(ControlText(program.Control(IDC_LTYTUL)), c.title);
        EXPECT_TRUE(ControlChecked(program.Control(IDC_CBLIC)));
        EXPECT_FALSE(IsWindowVisible(program.Control(IDC_BWSTECZ2)));
        DWORD processId = 0;
        GetWindowThreadProcessId(program.Window(), &processId);
        for (const char* box : {"TMessageForm", "#32770"}) EXPECT_EQ(FindTopWindow(processId, box), nullptr) << box;
    }
}

TEST(ModeSelection, UninstallerShowsTitleAndRecord) {
    TUninstallerPackage package;
    package.Title = "Tarvelo Vostrel";
    package.Record = "[foldery programu]\r\n[pliki programu]\r\nC:\\P\\app.exe\r\n";
    StartedProgram program("deinst.exe", UninstallerPackageBytes(package));
    ASSERT_NE(program.Window(), nullptr);
    EXPECT_EQ(WindowText(program.Window()), "Deinstalacja programu");
    EXPECT_EQ(TaskbarEntryText(program.Window()), "Deinstal Tarvelo Vostrel");
    EXPECT_EQ(program.FrontPage(), IDC_PANELDEINST);
    EXPECT_EQ(ControlText(program.Control(IDC_LTYTUL)), "Tarvelo Vostrel");
    EXPECT_EQ(ControlText(program.Control(IDC_ETYTUL)), "Tarvelo Vostrel");
    EXPECT_EQ(ControlText(program.Control(IDC_MEMOODINST)), package.Record);
    SaveScreenshot(program.Window(), "uninstaller-page");
}

TEST(ModeSelection, UnknownKindStaysOnTheLicencePageWithDesignTimeTexts) {
    StartedProgram program("inst c.exe", Int32Bytes(2) + "whatever follows");
    ASSERT_NE(program.Window(), nullptr);
    EXPECT_EQ(WindowText(program.Window()), "Instalacja programu");
    EXPECT_EQ(TaskbarEntryText(program.Window()), "inst c");
    EXPECT_EQ(program.FrontPage(), IDC_PANELLIC);
    EXPECT_EQ(ControlText(program.Control(IDC_LTYTUL)), "Tarvelo Vostrel");
    EXPECT_EQ(ControlText(program.Control(IDC_RELIC)), "");
    EXPECT_FALSE(IsWindowEnabled(program.Control(IDC_BOK)));
}

// One decision at start-up, the same whether the program runs silently or
// with its window: no trailer is the designer, a package of kind 1 or 0 the
// installer or uninstaller, and a trailer whose package cannot be read a
// damaged program, which says why and ends with 1 (with a window: in the
// error box, and no main window opens).
TEST(ModeSelection, EveryRoleTheSameSilentAndWithTheWindow) {
    const std::string word = UniqueWord("DevudoRola");
    TInstallerPackage installer;
    installer.Title = "Rola " + word;
    installer.MasterRoot = word;
    installer.Files.push_back(PackageFile("app.txt", 0, "rola"));
    // A title of its own: the installer's registration names the folder it
    // installed into, and an uninstaller of that title run from elsewhere
    // would refuse.
    TUninstallerPackage uninstaller;
    uninstaller.Title = "Rola " + word + " D";
    TInstallerPackage licensed = installer;
    licensed.Licence = std::string(2000, 'L') + word;
    std::string brokenLicence = InstallerPackageBytes(licensed);
    const std::string licenceBlob = test::ZlibStream(licensed.Licence);
    brokenLicence[brokenLicence.find(licenceBlob) + licenceBlob.size() - 1] ^= 0x5A;
    struct Cleanup {
        std::string title;
        ~Cleanup() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title); }
    } cleanup{installer.Title}, uninstallerCleanup{uninstaller.Title};

    struct Case {
        const char* name;
        std::string package;   // appended with its trailer; empty: nothing appended
        int32_t trailerLength;  // not 0: a bare trailer naming this many bytes
        int silentCode;
        std::string said;  // on the streams or in the error box
        bool damaged;
        int windowCode;  // after the main window is closed at once: the designer's 0, else cancelled
    } cases[] = {
        {"no trailer", "", 0, 2, "Brak pakietu", false, 0},
        {"installer", InstallerPackageBytes(installer), 0, 0, "", false, 1602},
        {"uninstaller", UninstallerPackageBytes(uninstaller), 0, 0, "", false, 1602},
        {"trailer naming bytes the file does not hold", "", 100000, 1, "Uszkodzony pakiet: końcówka pliku", true, 1},
        {"head cut short", Int32Bytes(1) + Int32Bytes(50) + "ab", 0, 1, PackageFieldMessage(field::Title), true, 1},
        {"licence that does not inflate", brokenLicence, 0, 1, PackageFieldMessage(field::Licence), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        const std::string path = folder / "program.exe";
        MakeProgramCopy(path, c.package);
        if (c.trailerLength != 0) {
            FileStream f(path, FileStream::Access::ReadWrite);
            TPayloadTrailer trailer;
            trailer.Init();
            trailer.PackageStart = static_cast<int32_t>(f.Size());
            trailer.PackageLength = c.trailerLength;
            const TrailerBytes bytes = trailer.ToBytes();
            f.Seek(f.Size());
            f.Write(bytes.data(), bytes.size());
        }

        DWORD code = 0;
        const std::string output =
            RunCaptured("\"" + path + "\" /S /D=" + folder.Path() + "Cel", code, 30000);
        EXPECT_EQ(code, static_cast<DWORD>(c.silentCode)) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;

        ChildProcess window(path, "");
        if (c.damaged) {
            HWND box = WaitForTopWindow(window.Id(), "#32770", 20000);
            EXPECT_NE(box, nullptr) << "no error box";
            EXPECT_EQ(FindTopWindow(window.Id(), "TForm1"), nullptr);
            if (box == nullptr) continue;
            EXPECT_NE(MessageBoxText(box).find(c.said), std::string::npos) << MessageBoxText(box);
            PressMessageBoxOk(box);
            EXPECT_EQ(window.WaitForExit(20000), static_cast<DWORD>(c.windowCode));
        } else {
            HWND form = WaitForTopWindow(window.Id(), "TForm1", 20000);
            EXPECT_NE(form, nullptr) << "no main window";
            EXPECT_EQ(FindTopWindow(window.Id(), "#32770"), nullptr);
            if (form == nullptr) continue;
            PostMessageA(form, WM_CLOSE, 0, 0);
            EXPECT_EQ(window.WaitForExit(20000), static_cast<DWORD>(c.windowCode));
        }
    }
}

}  // namespace
}  // namespace devudo::test
