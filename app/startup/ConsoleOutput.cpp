/*
 * Sends the scripted modes' text to one of three places: a process-wide relay channel, the
 * standard handles, or the parent's console, which is attached in the constructor. Put picks the
 * route for each text. Line and ErrorLine first hand the text to the run log, then add CR LF. Put
 * checks the relay at every call, so a channel set by RelayConsoleTo also captures consoles made
 * before it.
 */
#include "app/startup/ConsoleOutput.h"

#include "app/core/run/RunLog.h"

#include "shell/WideText.h"

namespace devudo {

namespace {

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return Usable(handle) && GetConsoleMode(handle, &mode);
}

// A function-local static, so every TConsole sees one shared channel; it stays empty until
// RelayConsoleTo fills it.
UniqueHandle& RelayChannel() {
    static UniqueHandle channel;
    return channel;
}

// Loops because WriteFile may write fewer bytes than asked; a failure or a zero-byte write
// silently drops the rest.
void WriteAll(HANDLE handle, const char* bytes, size_t count) {
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(count), &written, nullptr) || written == 0) return;
        bytes += written;
        count -= written;
    }
}

void WriteAllToConsole(HANDLE console, const WideString& text) {
    const wchar_t* characters = text.data();
    size_t count = text.size();
    while (count > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, characters, static_cast<DWORD>(count), &written, nullptr) || written == 0) return;
        characters += written;
        count -= written;
    }
}

}  // namespace

void RelayConsoleTo(UniqueHandle channel) { RelayChannel() = std::move(channel); }

TConsole::TConsole() {
    // With a relay set, out_ and err_ stay null and nothing is attached; Put then sends every text
    // through the channel.
    if (RelayChannel()) return;
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    err_ = GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(out_) || !Usable(err_)) {
        // Started from a console without redirection: use the parent's console.
        attachment_ = ConsoleAttachment(ATTACH_PARENT_PROCESS);
        if (attachment_.Attached()) {
            consoleOutput_.Reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
            // Only an unusable handle is replaced, so a stream that was redirected keeps its file
            // or pipe while the other one goes to the parent's console.
            if (!Usable(out_)) out_ = consoleOutput_.Get();
            if (!Usable(err_)) err_ = consoleOutput_.Get();
        }
    }
    // Decided once here; WriteTo uses these to choose between sending characters and sending raw
    // bytes.
    outIsConsole_ = IsConsole(out_);
    errIsConsole_ = IsConsole(err_);
}

void TConsole::WriteTo(HANDLE handle, bool isConsole, const std::string& text) {
    if (!Usable(handle) || text.empty()) return;
    if (isConsole) {
        // A console shows characters, whatever its code page.
        WriteAllToConsole(handle, Widen(text));
    } else {
        // Scripts read a file or a pipe as Windows-1250 bytes.
        WriteAll(handle, text.data(), text.size());
    }
}

void TConsole::Put(TOutputStream stream, const std::string& text) {
    if (text.empty()) return;
    if (RelayChannel()) {
        const std::string frame = OutputFrame(stream, text);
        WriteAll(RelayChannel().Get(), frame.data(), frame.size());
    } else if (stream == TOutputStream::Error) {
        WriteTo(err_, errIsConsole_, text);
    } else {
        WriteTo(out_, outIsConsole_, text);
    }
}

// Every line of a run, on either stream, goes into its log as well.
void TConsole::Line(const std::string& text) {
    ProcessRunLog().Line(text);
    Put(TOutputStream::Output, text + "\r\n");
}
void TConsole::ErrorLine(const std::string& text) {
    ProcessRunLog().Line(text);
    Put(TOutputStream::Error, text + "\r\n");
}
void TConsole::Write(const std::string& text) { Put(TOutputStream::Output, text); }

}  // namespace devudo
