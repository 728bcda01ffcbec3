/*
 * Helpers for install tests: package bytes written in memory, program files with a payload written
 * and read back through TPayload, registry reads and writes, shortcut targets, and StartedCopy.
 * StartedCopy runs a program copy as its own process and drives its main window by control id. It
 * owns the process handle: its destructor asks the window to close and terminates a process that
 * does not end. The message helpers answer the program's message form and standard message boxes.
 */
#include "support/InstallTestSupport.h"

#include <stdexcept>
#include <vector>

#include "app/ControlIds.h"
#include "common/Stream.h"
#include "container/Payload.h"
#include "shell/WinHandles.h"
#include "shell/WideText.h"
#include "support/InstallerPackageWriting.h"
#include "support/LinkFileReader.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {

TPackageFile PackageFile(const std::string& name, int32_t startMenuFlag, const std::string& contents) {
    TPackageFile file;
    file.Name = name;
    file.StartMenuFlag = startMenuFlag;
    file.Contents = contents;
    return file;
}

std::string InstallerPackageBytes(const TInstallerPackage& package) {
    TMemoryStream stream;
    PackageWriter writer(stream);
    WriteInstallerPackage(writer, package);
    return stream.Bytes();
}

std::string UninstallerPackageBytes(const TUninstallerPackage& package) {
    TMemoryStream stream;
    PackageWriter writer(stream);
    WriteUninstallerPackage(writer, package);
    return stream.Bytes();
}

int32_t WriteProgramWithPackage(const std::string& path, const std::string& bareBytes,
                                const std::string& packageBytes) {
    {
        // The file is written and closed in this block before TPayload opens the same path.
        FileStream file(path, FileStream::Access::Create);
        file.WriteString(bareBytes);
        file.Close();
    }
    TPayload payload(path);
    payload.SetPayloadFromString(packageBytes);
    // Returns the package's start offset in the file, as TPayload reports it.
    return payload.PackageStart();
}

TUninstallerPackage ReadUninstallerFile(const std::string& path) {
    TPayload payload(path);
    if (!payload.HasPayload()) return TUninstallerPackage{"<none>", ""};
    FileStream in(path, FileStream::Access::Read);
    in.Seek(payload.PackageStart());
    // The reader is bounded at start plus length, the package's end.
    PackageReader reader(in, static_cast<int64_t>(payload.PackageStart()) + payload.PackageLength());
    return ReadUninstallerPackage(reader);
}

std::string BareProgramBytes(const std::string& path) {
    TPayload payload(path);
    FileStream in(path, FileStream::Access::Read);
    // With a payload, the bytes before the package; without one, the whole file.
    const int64_t size = payload.HasPayload() ? payload.PackageStart() : in.Size();
    std::string bytes(static_cast<size_t>(size), '\0');
    in.ReadExact(&bytes[0], bytes.size());
    return bytes;
}

bool RegKeyExists(HKEY root, const std::string& path) {
    UniqueRegKey key;
    return RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

std::optional<std::string> RegString(HKEY root, const std::string& path, const std::string& name) {
    UniqueRegKey key;
    if (RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return std::nullopt;
    const devudo::WideString wideName = Widen(name);
    DWORD type = 0, size = 0;
    // Anything but REG_SZ gives nullopt, as a missing key or value does.
    if (RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // size is in bytes; one wide character more than it holds keeps a terminator even when the
    // stored string has none: 10 bytes give 6 characters.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    return NarrowForDisplay(data.data());
}

std::optional<DWORD> RegDword(HKEY root, const std::string& path, const std::string& name) {
    UniqueRegKey key;
    if (RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key.Get(), Widen(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

void SetRegString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    UniqueRegKey key;
    // Creates the key, with any missing keys on its path, when absent; a failure throws.
    if (RegCreateKeyExW(root, Widen(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create key " + path);
    const devudo::WideString wideValue = Widen(value);
    // The size counts the terminating null: "ab" takes (2 + 1) * 2 = 6 bytes.
    RegSetValueExW(key.Get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideValue.c_str()),
                   static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t)));
}

void DeleteRegTree(HKEY root, const std::string& path) {
    // An empty path would name root itself, so nothing is deleted.
    if (path.empty()) return;
    RegDeleteTreeW(root, Widen(path).c_str());
    // Removes the key itself, should it still stand after its contents went.
    RegDeleteKeyW(root, Widen(path).c_str());
}

LinkTarget ReadLinkTarget(const std::string& linkPath) {
    const LinkContents contents = ReadLink(linkPath);
    return LinkTarget{contents.loaded, contents.path, contents.workingFolder};
}

LinkTarget ReadLinkFileBytes(const std::string& linkPath) {
    const LinkFileFields fields = ReadLinkFile(linkPath);
    return LinkTarget{fields.read, fields.localPath, fields.workingFolder};
}

std::string UniqueWord(const std::string& prefix) {
    // Gives prefix-pid-n, such as cfg-4120-1 and then cfg-4120-2: the process id keeps tests
    // running side by side apart, and the counter keeps calls within one process apart.
    static int counter = 0;
    return prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

StartedCopy::StartedCopy(const std::string& path, const std::string& packageBytes) {
    MakeProgramCopy(path, packageBytes);
    Start(path);
}

StartedCopy::StartedCopy(const std::string& path) { Start(path); }

StartedCopy::StartedCopy(const std::string& path, const Arguments& arguments) { Start(path, arguments.Text); }

void StartedCopy::Start(const std::string& path, const std::string& arguments) {
    // The program path is quoted for the command line; CreateProcessW needs writable command-line
    // text, hence a buffer of its own.
    devudo::WideString buffer = Widen("\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(Widen(path).c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    // Waits up to 20 s for the process's TForm1 window.
    window_ = WaitForTopWindow(processId_, "TForm1", 20000);
}

StartedCopy::~StartedCopy() {
    if (process_ == nullptr) return;
    // Closing is asked for only when WaitForExit has not seen the end: WM_CLOSE to the main
    // window, 5 s, then TerminateProcess with code 99 and 5 s more.
    if (!exited_) {
        if (window_ != nullptr && IsWindow(window_)) PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 99);
            WaitForSingleObject(process_, 5000);
        }
    }
    CloseHandle(process_);
}

HWND StartedCopy::Control(int id) const { return FindControl(window_, id); }
std::string StartedCopy::Text(int id) const { return ControlText(Control(id)); }

int StartedCopy::FrontPage() const {
    return FrontChildId(window_, {IDC_PANEL0, IDC_PANELLIC, IDC_PANELKONF, IDC_PANELINST, IDC_PANELDEINST});
}

// Posted, so a modal dialog opened by the click does not block this call.
void StartedCopy::Click(int id) const { PostMessageW(Control(id), BM_CLICK, 0, 0); }

void StartedCopy::SetText(int id, const std::string& text) const {
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

bool StartedCopy::WaitForText(int id, const std::string& text, DWORD milliseconds) const {
    return WaitUntil([&] { return Text(id) == text; }, milliseconds);
}

HWND StartedCopy::WaitForDialog(const std::string& className, DWORD milliseconds) const {
    // The main window itself is skipped, so another window of the process is what is found.
    return WaitForTopWindow(processId_, className, milliseconds, [this](HWND w) { return w != window_; });
}

bool StartedCopy::WaitForExit(DWORD milliseconds) {
    if (process_ == nullptr) return false;
    // exited_ is set only by this wait, and ExitCode depends on it.
    exited_ = WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
    return exited_;
}

DWORD StartedCopy::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    // STILL_ACTIVE until WaitForExit has seen the process end.
    if (!exited_ || !GetExitCodeProcess(process_, &code)) return STILL_ACTIVE;
    return code;
}

std::string AnswerMessageForm(const StartedCopy& program, int buttonId) {
    HWND dialog = program.WaitForDialog("TMessageForm");
    if (dialog == nullptr) return "<none>";
    const std::string text = MessageFormText(dialog);
    PressMessageFormButton(dialog, buttonId);
    // Waits up to 10 s for the form to close or hide, so the next step meets the program past the
    // question.
    WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
    return text;
}

std::string MessageFormText(HWND dialog) { return ControlText(FindControl(dialog, 11)); }

void PressMessageFormButton(HWND dialog, int buttonId) {
    PostMessageW(FindControl(dialog, buttonId), BM_CLICK, 0, 0);
}

std::string MessageBoxText(HWND box) { return ControlText(FindControl(box, 0xFFFF)); }

// Posts IDOK, as the OK button would send it.
void PressMessageBoxOk(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

}  // namespace devudo::test
