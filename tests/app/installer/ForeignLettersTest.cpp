// Names beyond ASCII through the real program, read back in UTF-16 so that the
// checks mean the same on any code page: every Polish letter installed and
// removed, and a folder with letters Windows-1250 has no form for refused
// before anything is written.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "shell/WideText.h"
#include "support/InstallTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Every Polish letter, as the package carries it and as Windows must show it.
const std::string kLetters = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
// The same letters as kLetters, written as UTF-16, so what Windows gives back is compared without
// any narrowing through the machine's code page.
const devudo::WideString kWideLetters = L"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
// A folder name with letters Windows-1250 has no form for.
const devudo::WideString kCyrillicName = L"Программы";

// Asks the shell for a special folder by its CSIDL code and adds the trailing backslash that
// callers append names to; on failure it gives an empty string, which the test asserts against
// before building paths on it.
devudo::WideString SpecialFolderW(int folderCode) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, folderCode, nullptr, 0, path))) return devudo::WideString();
    return devudo::WideString(path) + L"\\";
}

// Any attributes at all mean something stands there, file or folder alike.
bool ExistsW(const devudo::WideString& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// True only for an existing entry without the directory bit, so a folder of the same name does not
// count.
bool IsFileW(const devudo::WideString& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads at most the first 256 bytes, enough for the short contents these tests write; "<missing>"
// when the file cannot be opened, so a comparison with expected contents fails with that marker in
// its message.
std::string ReadFileW(const devudo::WideString& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
}

// CREATE_ALWAYS replaces a file already there; the ASSERT_NE returns from this helper only, not
// from the calling test.
void WriteFileW(const devudo::WideString& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The folder must end with a backslash, since "*" is appended to it directly; "." and ".." are
// left out, and a missing folder gives an empty list.
std::vector<devudo::WideString> NamesInW(const devudo::WideString& folder) {
    std::vector<devudo::WideString> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const devudo::WideString name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Takes the folder without its trailing backslash and adds one itself; subfolders are emptied
// depth first before the folder is removed, and every failure is ignored.
void RemoveTreeW(const devudo::WideString& folder) {
    for (const devudo::WideString& name : NamesInW(folder + L"\\")) {
        const devudo::WideString path = folder + L"\\" + name;
        if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTreeW(path);
        else
            DeleteFileW(path.c_str());
    }
    // RemoveDirectoryW succeeds only once the folder is empty; a folder that is already gone is
    // passed over.
    RemoveDirectoryW(folder.c_str());
}

// Opening the key for reading is the whole existence test; the handle is closed at once.
bool KeyExistsW(HKEY root, const devudo::WideString& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A string value as RegQueryValueExW gives it; "<none>" when it is missing.
devudo::WideString RegStringW(HKEY root, const devudo::WideString& path, const devudo::WideString& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return L"<none>";
    wchar_t buffer[1024] = {};
    // One wchar_t is held back from the size: 1024 characters are 2048 bytes, RegQueryValueExW is
    // given 2046, and the zeroed last character keeps the text terminated even if the stored value
    // lacks its own terminator.
    DWORD size = sizeof buffer - sizeof buffer[0], type = 0;
    const LONG read =
        RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? devudo::WideString(buffer) : L"<none>";
}

// The installer's path has a blank in it, so it must be quoted on the command line.
devudo::WideString QuotedW(const devudo::WideString& path) { return L"\"" + path + L"\""; }

// What an installation of this package leaves outside its folder, by name.
struct Leftovers {
    // softwareKey lies under HKEY_CURRENT_USER, registrationKey under HKEY_LOCAL_MACHINE;
    // desktopLink is the full path of the .lnk file and startFolder the Start-menu folder without
    // a trailing backslash.
    devudo::WideString softwareKey, registrationKey, desktopLink, startFolder;
    // Each removal ignores failure, so this can run after a test in which nothing was written at
    // all.
    void Remove() const {
        RegDeleteTreeW(HKEY_CURRENT_USER, softwareKey.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, registrationKey.c_str());
        DeleteFileW(desktopLink.c_str());
        RemoveTreeW(startFolder);
    }
};

// Every Polish letter goes into each name the program writes: the installation folder, the files,
// a registry key and value, the registration title and both kinds of link, and all of them are
// checked again after the uninstall.
TEST(ForeignLetters, InstallsAndRemovesEveryPolishLetter) {
    const std::string word = UniqueWord("DevudoLitery");
    const devudo::WideString wideWord = Widen(word);
    ScratchDir base;
    const std::string chosen = base.Path() + "Programy";
    // The master root has two levels, the second carrying all the letters, so the product's folder
    // lies two levels below the chosen folder.
    const devudo::WideString folder = Widen(chosen) + L"\\" + wideWord + L"\\Źródło " + kWideLetters + L"\\";
    const devudo::WideString desktop = SpecialFolderW(CSIDL_DESKTOP);
    const devudo::WideString programs = SpecialFolderW(CSIDL_PROGRAMS);
    ASSERT_FALSE(desktop.empty());
    ASSERT_FALSE(programs.empty());

    TInstallerPackage package;
    package.Title = "Zażółć " + kLetters + " " + word;
    package.MasterRoot = word + "\\Źródło " + kLetters;
    package.ShortcutName = "Skrót " + kLetters + " " + word;
    package.Files = {PackageFile("program " + kLetters + ".exe", 0, "MZ program"),
                     PackageFile("plik " + kLetters + ".txt", 1, "Czytaj mnie")};
    package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word + "\\Łódź " + kLetters + "=Wartość " + kLetters +
                           "=<root>plik " + kLetters + ".txt\r\n";
    // The wide forms of what the package carries narrowly, as Windows must show them after
    // installation.
    const devudo::WideString title = L"Zażółć " + kWideLetters + L" " + wideWord;
    const devudo::WideString valueKey = L"Software\\" + wideWord + L"\\Łódź " + kWideLetters;
    const devudo::WideString valueName = L"Wartość " + kWideLetters;
    const devudo::WideString textFile = folder + L"plik " + kWideLetters + L".txt";
    // The registration key is the uninstall list key followed by the title, the desktop link is
    // named after ShortcutName, and the Start-menu folder after the master root's first level.
    const Leftovers leftovers{L"Software\\" + wideWord, Widen(kUninstallListKey) + title,
                              desktop + L"Skrót " + kWideLetters + L" " + wideWord + L".lnk", programs + wideWord};
    // Runs its removals in its destructor, so the leftovers go even when an ASSERT leaves the test
    // early; it is declared after leftovers and is therefore destroyed before it, while the
    // reference is still valid.
    struct Cleanup {
        const Leftovers& leftovers;
        devudo::WideString chosen;
        ~Cleanup() {
            leftovers.Remove();
            RemoveTreeW(chosen);
        }
    } cleanup{leftovers, Widen(chosen)};

    const std::string installer = base.Path() + "inst " + word + ".exe";
    MakeProgramCopy(installer, InstallerPackageBytes(package));
    DWORD code = 0;
    // Silent run with /D= giving the chosen folder without a trailing backslash; the command line
    // travels as UTF-16.
    std::string log = RunCaptured(QuotedW(Widen(installer)) + L" /S /D=" + Widen(chosen), code);
    ASSERT_EQ(code, 0u) << log;

    EXPECT_EQ(ReadFileW(folder + L"program " + kWideLetters + L".exe"), "MZ program");
    EXPECT_EQ(ReadFileW(textFile), "Czytaj mnie");
    EXPECT_TRUE(IsFileW(folder + L"deinst.exe"));
    // The registry line's <root> is replaced by the product's folder, so the value must be the
    // full wide path of the text file.
    EXPECT_EQ(RegStringW(HKEY_CURRENT_USER, valueKey, valueName), textFile);
    EXPECT_EQ(RegStringW(HKEY_LOCAL_MACHINE, leftovers.registrationKey, L"DisplayName"), title);
    // InstallLocation holds the product's folder without its trailing backslash.
    EXPECT_EQ(RegStringW(HKEY_LOCAL_MACHINE, leftovers.registrationKey, L"InstallLocation"),
              folder.substr(0, folder.size() - 1));
    EXPECT_TRUE(IsFileW(leftovers.desktopLink));
    const devudo::WideString startFolder = programs + wideWord + L"\\Źródło " + kWideLetters + L"\\";
    // The file whose number is 1 gets a Start-menu link named after it, in a folder tree that
    // mirrors the master root.
    EXPECT_TRUE(IsFileW(startFolder + L"plik " + kWideLetters + L".lnk"));

    // A file the user put into the product's folder under a name the program
    // cannot even name is not in the record: it stays, and so does its folder.
    const devudo::WideString usersFile = folder + kCyrillicName + L".txt";
    // Written straight through the wide API, under a name Windows-1250 cannot hold.
    WriteFileW(usersFile, "moje");
    log = RunCaptured(QuotedW(folder + L"deinst.exe") + L" /S", code);
    EXPECT_EQ(code, 0u) << log;
    // Only the user's file remains in the product's folder; the uninstaller took its own file as
    // well.
    EXPECT_EQ(NamesInW(folder), std::vector<devudo::WideString>{kCyrillicName + L".txt"});
    EXPECT_EQ(ReadFileW(usersFile), "moje");
    EXPECT_FALSE(ExistsW(leftovers.desktopLink));
    // The whole Start-menu tree goes, its inner folder with the letters included.
    EXPECT_FALSE(ExistsW(programs + wideWord));
    EXPECT_FALSE(KeyExistsW(HKEY_CURRENT_USER, L"Software\\" + wideWord));
    EXPECT_FALSE(KeyExistsW(HKEY_LOCAL_MACHINE, leftovers.registrationKey));
}

// Nothing of the package anywhere: the folder, its registry key, its
// registration, its links.
void ExpectNothingWritten(const devudo::WideString& folder, const Leftovers& leftovers) {
    // The chosen folder must not exist at all; a refusal made before any write leaves no empty
    // folder behind.
    EXPECT_FALSE(ExistsW(folder));
    EXPECT_FALSE(KeyExistsW(HKEY_CURRENT_USER, leftovers.softwareKey));
    EXPECT_FALSE(KeyExistsW(HKEY_LOCAL_MACHINE, leftovers.registrationKey));
    EXPECT_FALSE(ExistsW(leftovers.desktopLink));
    EXPECT_FALSE(ExistsW(leftovers.startFolder));
}

// A package with a file numbered 1, a registry line and a shortcut name, so that an installation
// getting past the refusal would leave each kind of trace ExpectNothingWritten looks for.
class ForeignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        word = UniqueWord("DevudoObcy");
        package.Title = "Obcy " + word;
        package.MasterRoot = word;
        package.ShortcutName = "Obcy " + word;
        package.Files = {PackageFile("app.exe", 1, "MZ app")};
        package.RegistryText = "HKEY_CURRENT_USER\\Software\\" + word + "=a=b\r\n";
        installer = base.Path() + "inst " + word + ".exe";
        MakeProgramCopy(installer, InstallerPackageBytes(package));
        // The Cyrillic folder sits directly in the scratch folder, without a trailing backslash,
        // as a user would type it.
        folder = Widen(base.Path()) + kCyrillicName;
        leftovers = {L"Software\\" + Widen(word), Widen(kUninstallListKey + package.Title),
                     SpecialFolderW(CSIDL_DESKTOP) + Widen(package.ShortcutName) + L".lnk",
                     SpecialFolderW(CSIDL_PROGRAMS) + Widen(word)};
    }
    // Removes every trace even though the tests expect none, so a failed refusal does not leak
    // keys or links into later tests.
    void TearDown() override {
        leftovers.Remove();
        RemoveTreeW(folder);
    }

    ScratchDir base;
    std::string word, installer;
    TInstallerPackage package;
    devudo::WideString folder;
    Leftovers leftovers;
};

TEST_F(ForeignFolder, TypedInTheWizardIsRefusedOnItsPage) {
    StartedCopy wizard(installer);
    ASSERT_NE(wizard.Window(), nullptr);
    // The package has no licence, so the wizard opens on the configuration page.
    ASSERT_EQ(wizard.FrontPage(), IDC_PANELKONF);  // no licence
    // WM_SETTEXT sent through the wide API puts the Cyrillic name into the folder field intact, as
    // if typed.
    SendMessageW(wizard.Control(IDC_EFOLDER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    wizard.Click(IDC_BOK2);
    HWND dialog = wizard.WaitForDialog("TMessageForm");
    ASSERT_NE(dialog, nullptr);
    const std::string text = MessageFormText(dialog);
    // The refusal names the code page the folder cannot be written in.
    EXPECT_NE(text.find("Windows-1250"), std::string::npos) << text;
    PressMessageFormButton(dialog, kOk);
    // Waits up to 10 s for the message to close or hide before looking at the wizard again.
    WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
    // The refusal keeps the wizard on the same page instead of starting the installation.
    EXPECT_EQ(wizard.FrontPage(), IDC_PANELKONF);
    ExpectNothingWritten(folder, leftovers);
}

TEST_F(ForeignFolder, GivenToASilentInstallIsRefused) {
    DWORD code = 0;
    const std::string log = RunCaptured(QuotedW(Widen(installer)) + L" /S /D=" + folder, code);
    // Refused by the installation (1) or already as a command line the
    // program cannot read (2); either way with a reason on the error stream.
    EXPECT_TRUE(code == 1 || code == 2) << code << "\n" << log;
    // Either way the log must name the code page.
    EXPECT_NE(log.find("Windows-1250"), std::string::npos) << log;
    ExpectNothingWritten(folder, leftovers);
}

}  // namespace
}  // namespace devudo::test
