/*
 * Supports the Windows tests of the built program: it turns host paths from the build into Z:
 * paths, starts the program as a ChildProcess or through RunCaptured with piped output, and finds
 * windows and controls through enumeration callbacks. Each callback gets a search struct through
 * LPARAM. WaitUntil polls while pumping this thread's messages, and WaitForTopWindow is built on
 * it. ScreenPixels copies an area of the screen into a memory bitmap and reads it as 32-bit rows.
 * SaveScreenshot rewrites those rows as a bottom-up 24-bit BMP in ArtifactsDir. A global test
 * environment, registered at static initialization, checks the machine's ANSI code page before any
 * test runs.
 */
#include "support/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "container/Payload.h"
#include "shell/WinHandles.h"
#include "shell/WideText.h"

namespace devudo::test {

namespace {

// A program registered to run at another code page (CODEPAGE in
// tests/CMakeLists.txt) is told which; its tests mean nothing in a Wine that
// has another, so the run fails before the first test.
class MachineCodePageCheck : public ::testing::Environment {
public:
    void SetUp() override {
        const char* expected = std::getenv("DEVUDO_EXPECTED_CODEPAGE");
        // Without the variable there is no check; with it, GetACP() as a decimal string, e.g.
        // "1250", must match exactly.
        if (expected != nullptr) ASSERT_EQ(std::to_string(GetACP()), expected) << "the machine's ANSI code page";
    }
};

// Registered while this file's statics are initialized; gtest takes ownership of the environment,
// and the pointer itself is not used again.
const auto* const kCodePageCheck = ::testing::AddGlobalTestEnvironment(new MachineCodePageCheck);

}  // namespace

std::string HostPathToWindows(const std::string& hostPath) {
    // A relative path or a Windows path comes back unchanged.
    if (hostPath.empty() || hostPath[0] != '/') return hostPath;
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ProgramPath() { return HostPathToWindows(DEVUDO_EXE_PATH); }

std::string ArtifactsDir() {
    std::string dir = HostPathToWindows(DEVUDO_ARTIFACTS_DIR);
    // Failures, such as an existing folder, are ignored; only these two levels are created, not
    // missing folders above them.
    CreateDirectoryW(Widen(dir).c_str(), nullptr);
    dir += "\\screenshots";
    CreateDirectoryW(Widen(dir).c_str(), nullptr);
    return dir + "\\";
}

ChildProcess::ChildProcess(const std::string& exePath, const std::string& arguments) {
    // The path is quoted so that blanks in it do not split the program's own name.
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    devudo::WideString buffer = Widen(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(Widen(exePath).c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_)) {
        // A failed start zeroes info_, so a null hProcess marks "no process" for the destructor
        // and WaitForExit.
        info_ = {};
    }
}

ChildProcess::~ChildProcess() {
    if (info_.hProcess != nullptr) {
        // A zero wait tells whether it still runs; a running process is killed with code 99 and
        // given up to 5 s to end.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

DWORD ChildProcess::WaitForExit(DWORD milliseconds) {
    // A process that never started reads as still running.
    if (info_.hProcess == nullptr) return STILL_ACTIVE;
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

namespace {

// Passed to EnumWindows through LPARAM; the pointers refer to the caller's arguments and are valid
// only during that call.
struct WindowSearch {
    DWORD processId;
    const std::string* className;
    const std::function<bool(HWND)>* test;
    HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Returning TRUE goes on to the next window, so hidden windows and those of other processes
    // are skipped.
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (Widen(*search->className) != name) return TRUE;
    // An empty std::function means no further test.
    if (*search->test && !(*search->test)(window)) return TRUE;
    search->found = window;
    // FALSE stops the enumeration at the first match.
    return FALSE;
}

}  // namespace

std::string RunCaptured(const std::string& commandLine, DWORD& exitCode, DWORD milliseconds) {
    return RunCaptured(Widen(commandLine), exitCode, milliseconds);
}

std::string RunCaptured(devudo::WideString commandLine, DWORD& exitCode, DWORD milliseconds) {
    // 255 stays when the pipe or the process cannot be made.
    exitCode = 255;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::string();
    // Only the write end is inherited, so the child never holds the read end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info = {};
    // bInheritHandles is TRUE so that the write end reaches the child.
    BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                  &startup, &info);
    // The parent's copy of the write end is closed at once, so only the child and its heirs hold
    // it.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        // Read until the child is gone. Not until the pipe ends: a system
        // process that Wine starts on the child's behalf inherits the pipe
        // too and outlives it.
        char chunk[4096];
        auto drain = [&] {
            DWORD available = 0, got = 0;
            // ReadFile is called only after PeekNamedPipe reports waiting bytes, so draining never
            // blocks on a pipe that a lingering process keeps open.
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
                   ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got > 0)
                output.append(chunk, got);
        };
        const DWORD start = GetTickCount();
        while (WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT && GetTickCount() - start < milliseconds) drain();
        // A last drain picks up what the child wrote just before it ended.
        drain();
        // A child still running gives STILL_ACTIVE here; it is not killed.
        GetExitCodeProcess(info.hProcess, &exitCode);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    CloseHandle(readEnd);
    return output;
}

void PumpMessages() {
    MSG message;
    // Dispatches everything already queued for this thread, then returns without waiting.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        // Messages are pumped before each check, so windows of this thread keep working; the
        // condition is checked at least once, even with 0 ms.
        PumpMessages();
        if (condition()) return true;
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(20);
    }
}

HWND FindTopWindow(DWORD processId, const std::string& className, const std::function<bool(HWND)>& test) {
    WindowSearch search{processId, &className, &test, nullptr};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(DWORD processId, const std::string& className, DWORD milliseconds,
                      const std::function<bool(HWND)>& test) {
    HWND found = nullptr;
    // The assignment inside the check keeps the window once it is found; found stays nullptr on
    // timeout.
    WaitUntil([&] { return (found = FindTopWindow(processId, className, test)) != nullptr; }, milliseconds);
    return found;
}

std::string WindowText(HWND window) {
    // A longer title is cut to 1023 characters.
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return NarrowForDisplay(text);
}

std::string TaskbarEntryText(HWND window) {
    HWND top = window;
    while (GetWindow(top, GW_OWNER) != nullptr) top = GetWindow(top, GW_OWNER);
    if (!IsWindowVisible(top) || (GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0) return "";
    return WindowText(top);
}

namespace {

// The screen's device context, and one compatible with it in memory.
class ScreenDc {
public:
    // GetDC(nullptr) gives the whole screen; it is released in the destructor.
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

class MemoryDc {
public:
    explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() { DeleteDC(dc_); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // An empty or inverted rectangle gives no pixels.
    if (width <= 0 || height <= 0) return {};
    ScreenDc screen;
    MemoryDc memory(screen.Get());
    UniqueGdiObject bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    // The bitmap must be selected into the memory DC for BitBlt and deselected again, because
    // GetDIBits needs a bitmap that no DC has selected.
    HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY);
    SelectObject(memory.Get(), old);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height;  // top row first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // The count is taken as size_t so that width times height cannot overflow an int.
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    GetDIBits(memory.Get(), static_cast<HBITMAP>(bitmap.Get()), 0, height, pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    // In a 32-bit BI_RGB DIB blue is the low byte, so clearing the top byte leaves 0x00RRGGBB.
    for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

void SaveScreenshot(HWND window, const std::string& name) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    // Repaints the window and its children first; the capture is of the screen, so anything
    // covering the window shows too.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<DWORD> screen = ScreenPixels(r);

    // A 24-bit bitmap file, bottom row first, rows padded to four bytes.
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to four bytes, e.g. a width of 5 takes 15 bytes and becomes 16.
    const int stride = ((width * 3 + 3) / 4) * 4;
    std::string pixels(static_cast<size_t>(stride) * height, '\0');
    for (int y = 0; y < height; ++y) {
        // A positive height means bottom-up, so screen row y goes to row height-1-y.
        char* row = &pixels[static_cast<size_t>(height - 1 - y) * stride];
        for (int x = 0; x < width; ++x) {
            const DWORD rgb = screen[static_cast<size_t>(y) * width + x];
            // Bytes are stored blue, green, red, taken from 0x00RRGGBB.
            row[x * 3] = static_cast<char>(rgb & 0xFF);
            row[x * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((rgb >> 16) & 0xFF);
        }
    }
    BITMAPFILEHEADER file = {};
    // 0x4D42 is "BM" in little-endian byte order, the BMP signature.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes += pixels;
    // A program that also runs at another code page keeps both sets side by side.
    const char* codePage = std::getenv("DEVUDO_EXPECTED_CODEPAGE");
    // E.g. code page "1250" and name "main" give "...\\screenshots\\cp1250-main" before ".bmp".
    const std::string saved = ArtifactsDir() + (codePage != nullptr ? "cp" + std::string(codePage) + "-" : "") + name;
    UniqueHandle out(CreateFileW(Widen(saved + ".bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 0, nullptr));
    // When the file cannot be created, no screenshot is saved.
    if (!out) return;
    DWORD written;
    WriteFile(out.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void MakeProgramCopy(const std::string& path, const std::string& packageBytes) {
    // FALSE lets the copy overwrite an existing file; a failed copy throws.
    if (!CopyFileW(Widen(ProgramPath()).c_str(), Widen(path).c_str(), FALSE)) throw std::runtime_error("cannot copy the program");
    if (!packageBytes.empty()) TPayload(path).SetPayloadFromString(packageBytes);
}

namespace {

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ControlSearch*>(param);
    // EnumChildWindows visits all descendants, so the first control with the identifier is found
    // at any depth.
    if (GetDlgCtrlID(window) != search->id) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindControl(HWND window, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ControlText(HWND control) {
    std::vector<wchar_t> text(65536, L'\0');
    // length excludes the terminator; zero or a negative result gives an empty string.
    LRESULT length = SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return NarrowForDisplay(devudo::WideStringView(text.data(), static_cast<size_t>(length > 0 ? length : 0)));
}

// BST_INDETERMINATE counts as unchecked.
bool ControlChecked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

int FrontChildId(HWND parent, std::initializer_list<int> ids) {
    // Walks the direct children from the top of the z-order; the first whose identifier is listed
    // wins, and 0 means none is.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        for (int candidate : ids)
            if (candidate == id) return id;
    }
    return 0;
}

std::string SolidBitmap(int width, int height, COLORREF color) {
    int stride = ((width * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    // Same stride as SaveScreenshot: width*3 rounded up to a multiple of four.
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        // Each pixel is stored blue, green, red; the padding bytes stay zero.
        row[x * 3] = static_cast<char>(GetBValue(color));
        row[x * 3 + 1] = static_cast<char>(GetGValue(color));
        row[x * 3 + 2] = static_cast<char>(GetRValue(color));
    }
    // Every row is the same, so the bottom-up order needs no care.
    for (int y = 0; y < height; ++y) bytes += row;
    return bytes;
}

}  // namespace devudo::test
