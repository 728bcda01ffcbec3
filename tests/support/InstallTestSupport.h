#pragma once
// Support for the tests of installing and uninstalling: packages in files,
// the record inside an uninstaller, the registry and shell links read back
// without the code under test, and a started copy of the program driven
// through its windows.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "container/Package.h"
#include "dialogs/MessageForm.h"
#include "support/LinkFileReader.h"

namespace devudo::test {

// The message form's buttons, by their control ids.
inline constexpr int kYes = ButtonControlId(ButtonKind::Yes);
inline constexpr int kNo = ButtonControlId(ButtonKind::No);
inline constexpr int kOk = ButtonControlId(ButtonKind::OK);

// The machine's list of installed programs, with its trailing backslash.
inline const std::string kUninstallListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One file of an installer package.
TPackageFile PackageFile(const std::string& name, int32_t startMenuFlag, const std::string& contents);
std::string InstallerPackageBytes(const TInstallerPackage& package);
std::string UninstallerPackageBytes(const TUninstallerPackage& package);

// A file that stands for the program: bare bytes followed by the package and
// its trailer. Returns where the package starts.
int32_t WriteProgramWithPackage(const std::string& path, const std::string& bareBytes,
                                const std::string& packageBytes);

// The uninstaller package of an uninstaller file; Title "<none>" when it has none.
TUninstallerPackage ReadUninstallerFile(const std::string& path);
// The bytes of the file up to its package (the whole file without one).
std::string BareProgramBytes(const std::string& path);

// Registry, read and written directly.
bool RegKeyExists(HKEY root, const std::string& path);
std::optional<std::string> RegString(HKEY root, const std::string& path, const std::string& name);
std::optional<DWORD> RegDword(HKEY root, const std::string& path, const std::string& name);
void SetRegString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
void DeleteRegTree(HKEY root, const std::string& path);

// The product's entry in the machine's list of installed programs goes with
// the object, whatever the test left.
class RegistrationRemoval {
public:
    explicit RegistrationRemoval(std::string title) : title_(std::move(title)) {}
    ~RegistrationRemoval() { DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallListKey + title_); }
    RegistrationRemoval(const RegistrationRemoval&) = delete;
    RegistrationRemoval& operator=(const RegistrationRemoval&) = delete;

private:
    std::string title_;
};

// Where a shell link points, by either reader of support/LinkFileReader.h.
struct LinkTarget {
    bool loaded = false;
    std::string path;
    std::string workingFolder;
};
LinkTarget ReadLinkTarget(const std::string& linkPath);
LinkTarget ReadLinkFileBytes(const std::string& linkPath);

// A word unique to this test process, for keys, links and folders that live
// outside a scratch folder (desktop, Start menu, registry).
std::string UniqueWord(const std::string& prefix);

// A copy of the program with a package appended, started, with its main
// window. Closed (and ended, if it must be) when the object goes.
class StartedCopy {
public:
    StartedCopy(const std::string& path, const std::string& packageBytes);
    // Starts an existing program file.
    explicit StartedCopy(const std::string& path);
    // The same with arguments after its name.
    struct Arguments {
        std::string Text;
    };
    StartedCopy(const std::string& path, const Arguments& arguments);
    ~StartedCopy();
    StartedCopy(const StartedCopy&) = delete;
    StartedCopy& operator=(const StartedCopy&) = delete;

    HWND Window() const { return window_; }
    HWND Control(int id) const;
    std::string Text(int id) const;
    int FrontPage() const;
    // A click posted to the button (it may open a modal dialog).
    void Click(int id) const;
    void SetText(int id, const std::string& text) const;
    bool WaitForText(int id, const std::string& text, DWORD milliseconds = 30000) const;
    // A visible top-level window of the process with the class, other than the main window.
    HWND WaitForDialog(const std::string& className, DWORD milliseconds = 15000) const;
    bool WaitForExit(DWORD milliseconds = 15000);
    // The program's exit code once WaitForExit has seen it end; STILL_ACTIVE before.
    DWORD ExitCode() const;

private:
    void Start(const std::string& path, const std::string& arguments = std::string());
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
    bool exited_ = false;
};

// The program's message dialog: its text, and a press on one of its buttons
// (100 "&Tak", 101 "&Nie", 102 "OK").
std::string MessageFormText(HWND dialog);
void PressMessageFormButton(HWND dialog, int buttonId);
// Waits for the program's message dialog, presses the button and waits for
// it to go; its text, or "<none>" when no dialog came.
std::string AnswerMessageForm(const StartedCopy& program, int buttonId);
// The system message box (the standard error box): its text and its OK button.
std::string MessageBoxText(HWND box);
void PressMessageBoxOk(HWND box);

}  // namespace devudo::test
