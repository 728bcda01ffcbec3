#include "support/ShellTestSupport.h"

#include "dialogs/MessageForm.h"
#include "support/WinTestSupport.h"

namespace devudo::test {

void WriteTextFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadTextFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsFile(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

LockedFile::LockedFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}

LockedFile::~LockedFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

ModalWatcher::ModalWatcher(const std::string& className, std::function<void(HWND)> answer, DWORD timeoutMs)
    : thread_([this, className, answer = std::move(answer), timeoutMs] {
          HWND window = nullptr;
          WaitUntil([&] {
              return finished_ || (window = FindTopWindow(GetCurrentProcessId(), className)) != nullptr;
          }, timeoutMs);
          if (window == nullptr) return;
          seen_ = true;
          answer(window);
      }) {}

ModalWatcher::~ModalWatcher() { Join(); }

void ModalWatcher::Join() {
    if (thread_.joinable()) thread_.join();
}

void ModalWatcher::Finish() {
    finished_ = true;
    Join();
}

std::string ChildText(HWND parent, int id) {
    HWND child = GetDlgItem(parent, id);
    if (child == nullptr) return std::string();
    char text[2048] = {};
    // WM_GETTEXT works across threads, also for controls of another thread.
    SendMessageA(child, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

std::function<void(HWND)> PressMessageFormOk(MessageFormAnswer& seen) {
    return [&seen](HWND form) {
        seen.caption = WindowText(form);
        seen.message = ChildText(form, kMessageControlId);
        const int ok = ButtonControlId(ButtonKind::OK);
        PostMessageA(form, WM_COMMAND, MAKEWPARAM(ok, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(form, ok)));
    };
}

}  // namespace devudo::test
