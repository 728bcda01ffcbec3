#include "app/startup/ConsoleOutput.h"

#include <vector>

namespace devudo {

namespace {

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return Usable(handle) && GetConsoleMode(handle, &mode);
}

}  // namespace

TConsole::TConsole() {
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    err_ = GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(out_) || !Usable(err_)) {
        // Started from a console without redirection: use the parent's console.
        attachment_ = ConsoleAttachment(ATTACH_PARENT_PROCESS);
        if (attachment_.Attached()) {
            consoleOutput_.Reset(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!Usable(out_)) out_ = consoleOutput_.Get();
            if (!Usable(err_)) err_ = consoleOutput_.Get();
        }
    }
    outIsConsole_ = IsConsole(out_);
    errIsConsole_ = IsConsole(err_);
}

void TConsole::WriteTo(HANDLE handle, bool isConsole, const std::string& text) {
    if (!Usable(handle) || text.empty()) return;
    std::vector<char> bytes(text.begin(), text.end());
    if (isConsole) CharToOemBuffA(text.data(), bytes.data(), static_cast<DWORD>(bytes.size()));
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void TConsole::Line(const std::string& text) { WriteTo(out_, outIsConsole_, text + "\r\n"); }
void TConsole::ErrorLine(const std::string& text) { WriteTo(err_, errIsConsole_, text + "\r\n"); }
void TConsole::Write(const std::string& text) { WriteTo(out_, outIsConsole_, text); }

}  // namespace devudo
