/*
 * Connects Win32 windows to TWindow objects. RegisterWindowClass makes Bridge the class's
 * procedure, and CreateHandle passes this object as the creation parameter. Bridge stores the
 * object in GWLP_USERDATA at WM_NCCREATE, so later messages reach the virtual HandleMessage. The
 * user-data slot and handle_ are cleared together, at WM_NCDESTROY or in DestroyHandle.
 */
#include "app/ui/Window.h"

#include "app/ui/Application.h"
#include "app/ui/SystemResources.h"
#include "common/Errors.h"
#include "shell/WideText.h"

namespace devudo {

TWindow::~TWindow() { DestroyHandle(); }

void TWindow::DestroyHandle() {
    if (handle_ == nullptr) return;
    HWND window = handle_;
    // Detaching first sends WM_DESTROY and later messages straight to DefWindowProcW. From the
    // destructor, a virtual call would reach only TWindow's handler.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    handle_ = nullptr;
    DestroyWindow(window);
}

void TWindow::RegisterWindowClass(const char* className, UINT style, HBRUSH background, HICON icon) {
    // A Unicode class: its windows take and give UTF-16 whatever the
    // machine's code page.
    const WideString wideName = Widen(className);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // An already registered class is kept, so every instance may call this and the class is
    // registered once.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), wideName.c_str(), &existing)) return;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = Bridge;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = SystemCursor(IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = wideName.c_str();
    if (!RegisterClassExW(&windowClass)) throw Exception(std::string("Nie można zarejestrować klasy okna ") + className);
}

void TWindow::CreateHandle(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menuOrId) {
    HWND window = CreateWindowExW(exStyle, Widen(className).c_str(), Widen(caption).c_str(), style, x, y, width,
                                  height, parent, menuOrId, GetModuleHandleW(nullptr), this);
    if (window == nullptr) throw Exception(std::string("Nie można utworzyć okna ") + className);
    handle_ = window;
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWindow::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TWindow::Bridge(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TWindow*>(create->lpCreateParams);
        // Set now so that DefaultHandler has a window for messages sent during creation, before
        // CreateWindowExW returns.
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE, or after detaching, have no object to reach.
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool handled = false;
    try {
        result = self->HandleMessage(message, wParam, lParam);
        handled = true;
    } catch (...) {
        Application().HandleCurrentException();
    }
    // A handler that threw returns 0 to Windows.
    return handled ? result : 0;
}

}  // namespace devudo
