#pragma once
// Takes over the window procedure of a system control (a list box, an edit)
// so that its owner can handle some messages first. The hook is removed when
// the object goes or the control is destroyed, whichever comes first.
#include <windows.h>

#include <functional>

namespace devudo {

class TControlHook {
public:
    // Returns true when the message was handled; result then holds the
    // answer. Otherwise the control's own procedure gets it. Exceptions do not
    // pass through: the application's handler shows them and the message
    // counts as handled with the answer 0.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    TControlHook(HWND control, Handler handler);
    ~TControlHook();
    TControlHook(const TControlHook&) = delete;
    TControlHook& operator=(const TControlHook&) = delete;

    // The control's own procedure, for a handler that wants it to run as well.
    LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    HWND control_;
    WNDPROC original_;
    Handler handler_;
};

}  // namespace devudo
