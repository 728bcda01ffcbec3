#include "app/startup/OutputChannel.h"

#include <ntsecapi.h>
#include <sddl.h>

#include <memory>

#include "app/core/startup/ElevationRelaunch.h"
#include "app/startup/ConsoleOutput.h"
#include "common/Errors.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// The name is the program's own, in hexadecimal digits.
WideString PipePath(const std::string& name) { return Widen("\\\\.\\pipe\\devudo-" + name); }

std::string RandomName() {
    unsigned char bytes[kRelaunchChannelLength / 2] = {};
    if (!RtlGenRandom(bytes, sizeof bytes)) throw Exception("Nie mogę utworzyć kanału wyjścia programu");
    static const char digits[] = "0123456789abcdef";
    std::string name;
    for (unsigned char byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

// The owner (this user, also when elevated) and the administrators (the copy
// when another account gave the rights); nobody else.
constexpr const wchar_t* kChannelAccess = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)";

}  // namespace

TOutputChannel::TOutputChannel() : name_(RandomName()), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kChannelAccess, SDDL_REVISION_1, &descriptor, nullptr))
        throw Exception("Nie mogę utworzyć kanału wyjścia programu");
    UniqueLocalMemory ownedDescriptor(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    pipe_.Reset(CreateNamedPipeW(PipePath(name_).c_str(),
                                 PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                 64 * 1024, 0, &attributes));
    if (!pipe_ || !event_)
        throw Exception("Nie mogę utworzyć kanału wyjścia programu (błąd " + std::to_string(GetLastError()) + ")");
}

bool TOutputChannel::Connect(HANDLE process) {
    OVERLAPPED pending = {};
    pending.hEvent = event_.Get();
    if (ConnectNamedPipe(pipe_.Get(), &pending)) return true;
    const DWORD error = GetLastError();
    // A copy that has written and closed already left what it wrote.
    if (error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA) return true;
    if (error != ERROR_IO_PENDING) return false;
    // A copy that ends without connecting (it could not start) ends the wait.
    const HANDLE waits[] = {event_.Get(), process};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) CancelIo(pipe_.Get());
    DWORD ignored = 0;
    return GetOverlappedResult(pipe_.Get(), &pending, &ignored, TRUE) != FALSE;
}

void TOutputChannel::Relay() {
    // Made on the first text: a copy with a window prints nothing.
    std::unique_ptr<TConsole> console;
    TOutputFrames frames;
    TOutputStream stream;
    std::string text;
    char buffer[4096];
    for (;;) {
        OVERLAPPED pending = {};
        pending.hEvent = event_.Get();
        DWORD count = 0;
        if (!ReadFile(pipe_.Get(), buffer, sizeof buffer, &count, &pending) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(pipe_.Get(), &pending, &count, TRUE)))
            return;  // the copy closed its end
        frames.Add(buffer, count);
        while (frames.Next(stream, text)) {
            if (!console) console = std::make_unique<TConsole>();
            console->Put(stream, text);
        }
        if (frames.Broken()) return;
    }
}

void TOutputChannel::RelayUntilEnd(HANDLE process) {
    if (Connect(process)) Relay();
    // Whatever made the relay stop, the copy must not wait on a full channel.
    pipe_.Reset();
    WaitForSingleObject(process, INFINITE);
}

UniqueHandle OpenOutputChannel(const std::string& name) {
    // Identification only: the channel's maker cannot act with this copy's rights.
    return UniqueHandle(CreateFileW(PipePath(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
}

}  // namespace devudo
