/*
 * Subclasses a system control by swapping its window procedure for Procedure, which finds the
 * owning TControlHook through a window property, offers each message to the handler and passes the
 * rest to the saved procedure. Detach undoes the swap; it runs from the destructor or on
 * WM_NCDESTROY, whichever comes first.
 */
#include "app/ui/ControlHook.h"

#include "app/ui/Application.h"

namespace devudo {

namespace {

const wchar_t* const kHookProperty = L"DevudoControlHook";

}  // namespace

TControlHook::TControlHook(HWND control, Handler handler) : control_(control), handler_(std::move(handler)) {
    // The property is set before the procedure is swapped, so Procedure can find the hook on the
    // first message it gets.
    SetPropW(control_, kHookProperty, this);
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControlHook::Procedure)));
}

TControlHook::~TControlHook() { Detach(); }

void TControlHook::Detach() {
    if (control_ == nullptr) return;
    if (IsWindow(control_)) {
        SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(control_, kHookProperty);
    }
    control_ = nullptr;
}

LRESULT TControlHook::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, control_, message, wParam, lParam);
}

LRESULT CALLBACK TControlHook::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hook = static_cast<TControlHook*>(GetPropW(window, kHookProperty));
    // Once detached the property is gone, and a stray message goes to the default procedure.
    if (hook == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // The saved procedure is read before Detach, so the control's own procedure still gets its
    // last message after the hook is removed.
    if (message == WM_NCDESTROY) {
        WNDPROC original = hook->original_;
        hook->Detach();
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        if (hook->handler_ && hook->handler_(message, wParam, lParam, result)) return result;
    } catch (...) {
        Application().HandleCurrentException();
        return 0;
    }
    return hook->CallOriginal(message, wParam, lParam);
}

}  // namespace devudo
