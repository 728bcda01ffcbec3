#pragma once
// The small window of "Utwórz instalkę": while the installer is packed on a
// thread of its own it shows the files and bytes packed so far, a bar by
// bytes and "Anuluj". The designer owns it and stays disabled meanwhile.
#include <windows.h>

#include <functional>

#include "app/core/designer/BuildTally.h"
#include "app/ui/Window.h"

namespace devudo {

class TBuildProgressWindow : public TWindow {
public:
    static constexpr const char* kClassName = "TBuildProgressWindow";
    static constexpr int kBarScale = 1000;

    // Runs build on a new thread and serves this thread's windows until it
    // ends. The window shows after a short while, so that a quick build does
    // not flash it; it reads the tally on a timer and never hears from the
    // thread but its end. Returns with the owner enabled again and the window
    // gone; what build threw is thrown here.
    static void Run(HWND owner, HFONT font, TBuildTally& tally, std::function<void()> build);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TBuildProgressWindow(HWND owner, HFONT font, TBuildTally& tally);
    void Refresh();
    void CancelClick();

    TBuildTally& tally_;
    HWND line_ = nullptr;
    HWND bar_ = nullptr;
    HWND cancel_ = nullptr;
};

}  // namespace devudo
