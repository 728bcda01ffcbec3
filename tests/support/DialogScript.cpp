#include "support/DialogScript.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "shell/WideText.h"

namespace devudo::test {
namespace {

struct ThreadWindowSearch {
    const std::string* className;  // nullptr: any dialog-like window
    HWND found;
};

BOOL CALLBACK MatchThreadWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ThreadWindowSearch*>(param);
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (search->className != nullptr ? Widen(*search->className) != name
                                     : std::wcscmp(name, L"TMessageForm") != 0 && std::wcscmp(name, L"#32770") != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindThreadWindow(DWORD thread, const std::string* className) {
    ThreadWindowSearch search{className, nullptr};
    EnumThreadWindows(thread, MatchThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <typename Condition>
bool Poll(Condition condition, DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(20);
    }
}

constexpr WORD kModifierKeys[] = {VK_SHIFT,   VK_LSHIFT, VK_RSHIFT, VK_CONTROL,
                                  VK_LCONTROL, VK_RCONTROL, VK_MENU,  VK_LMENU,  VK_RMENU};

bool Holds(std::initializer_list<WORD> modifiers, WORD key) {
    for (WORD modifier : modifiers)
        if (modifier == key) return true;
    return false;
}

}  // namespace

DialogScript::DialogScript(std::function<void(DialogScript&)> body)
    : guiThread_(GetCurrentThreadId()), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, body] {
        body(*this);
        // Whatever the script left open would block the test thread for good.
        HWND left = nullptr;
        Poll([&] { return (left = FindThreadWindow(guiThread_, nullptr)) == nullptr; }, 5000);
        while ((left = FindThreadWindow(guiThread_, nullptr)) != nullptr) {
            leftOpen_ = true;
            PostMessageW(left, WM_CLOSE, 0, 0);
            WaitUntilGone(left, 2000);
        }
        SetEvent(done_);
    });
}

DialogScript::~DialogScript() {
    Join();
    CloseHandle(done_);
}

void DialogScript::Join() {
    if (!thread_.joinable()) return;
    while (MsgWaitForMultipleObjects(1, &done_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    thread_.join();
}

HWND DialogScript::WaitForWindow(const std::string& className, DWORD milliseconds) const {
    HWND found = nullptr;
    Poll([&] { return (found = FindThreadWindow(guiThread_, &className)) != nullptr; }, milliseconds);
    return found;
}

bool DialogScript::WaitUntilGone(HWND window, DWORD milliseconds) const {
    return Poll([&] { return !IsWindow(window) || !IsWindowVisible(window); }, milliseconds);
}

bool DialogScript::BringToFront(HWND dialog, DWORD milliseconds) const {
    return Poll(
        [&] {
            if (!IsWindow(dialog)) return true;
            if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
            HWND focus = FocusedControl();
            return GetForegroundWindow() == dialog && (focus == dialog || IsChild(dialog, focus));
        },
        milliseconds);
}

bool DialogScript::PressKey(HWND dialog, WORD key, std::initializer_list<WORD> modifiers) const {
    BringToFront(dialog);
    // A change of foreground makes the window system report its own keyboard
    // state to the dialog's thread (all modifiers up). Let that arrive and be
    // handled first, or it would clear the modifiers set below.
    DWORD_PTR ignored;
    for (int i = 0; i < 3; ++i) {
        SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        Sleep(30);
    }
    HWND target = FocusedControl();
    if (target != dialog && !IsChild(dialog, target)) target = dialog;

    // Sharing the test thread's input, this thread sets the modifiers that
    // GetKeyState shows there while the key messages are handled.
    AttachThreadInput(GetCurrentThreadId(), guiThread_, TRUE);
    BYTE saved[256], held[256];
    GetKeyboardState(saved);
    std::memcpy(held, saved, sizeof(held));
    for (WORD modifier : kModifierKeys) held[modifier] = 0;
    for (WORD modifier : modifiers) held[modifier] = 0x80;
    if (Holds(modifiers, VK_SHIFT)) held[VK_LSHIFT] = 0x80;
    if (Holds(modifiers, VK_CONTROL)) held[VK_LCONTROL] = 0x80;
    if (Holds(modifiers, VK_MENU)) held[VK_LMENU] = 0x80;
    SetKeyboardState(held);

    // Alt without Ctrl makes system key messages with the context bit set;
    // with Ctrl (as AltGr) the messages are plain ones with the bit clear.
    const bool system = Holds(modifiers, VK_MENU) && !Holds(modifiers, VK_CONTROL);
    const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16) |
                        (system ? static_cast<LPARAM>(1) << 29 : 0);
    PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data);
    PostMessageW(target, system ? WM_SYSKEYUP : WM_KEYUP, key, data | (static_cast<LPARAM>(3) << 30));
    // A sent message is served before posted ones: when the second one comes
    // back, the key-down posted before the first has been taken and handled.
    for (int i = 0; i < 2; ++i) SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);

    // The state is set once: modifiers still down now were down while the key
    // was handled; a report of the window system's own state clears them.
    BYTE after[256];
    GetKeyboardState(after);
    bool stayed = true;
    for (WORD modifier : modifiers) stayed = stayed && (after[modifier] & 0x80) != 0;
    SetKeyboardState(saved);
    AttachThreadInput(GetCurrentThreadId(), guiThread_, FALSE);
    return stayed;
}

HWND DialogScript::FocusedControl() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(guiThread_, &info)) return nullptr;
    return info.hwndFocus;
}

DesktopLock::DesktopLock() : mutex_(CreateMutexW(nullptr, FALSE, L"devudo-tests-desktop")) {
    // An abandoned lock (a test that crashed) is taken over all the same.
    WaitForSingleObject(mutex_, 120000);
}

DesktopLock::~DesktopLock() {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
}

ClipboardHolder::ClipboardHolder()
    : holding_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        opened_ = OpenClipboard(window) != FALSE;
        SetEvent(holding_);
        WaitForSingleObject(release_, 60000);
        if (opened_) CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(holding_, 5000);
}

ClipboardHolder::~ClipboardHolder() {
    SetEvent(release_);
    thread_.join();
    CloseHandle(holding_);
    CloseHandle(release_);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
    CloseClipboard();
}

}  // namespace devudo::test
