#pragma once
// What the main window gives its pages: the program's file, the fonts, the
// tool tips, the banner strip with its title, the page area and the handlers
// of the controls. The main window owns one; a page is built on it and knows
// nothing of the window's other pages.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/ui/Controls.h"
#include "app/ui/Window.h"
#include "shell/WinHandles.h"

namespace devudo {

class TPageFrame {
public:
    // Makes the tool tips and the banner strip in window, which exists already
    // and passes its WM_COMMAND and WM_NOTIFY to the handlers here.
    TPageFrame(TWindow& window, const std::string& exePath);
    TPageFrame(const TPageFrame&) = delete;
    TPageFrame& operator=(const TPageFrame&) = delete;

    static constexpr int kBannerHeight = 73;
    static constexpr int kPageWidth = 530;
    static constexpr int kPageHeight = 238;
    // The buttons that stand at the same place on every page.
    static constexpr ControlPlace kMainButton{328, 176, 75, 25};
    static constexpr ControlPlace kRightButton{420, 176, 75, 25};

    HWND Handle() const { return window_.Handle(); }
    const std::string& ExePath() const { return exePath_; }
    HFONT FormFont() const { return static_cast<HFONT>(formFont_.Get()); }

    // Handlers are registered by the code that creates the controls: a command
    // code (BN_CLICKED, EN_CHANGE, LBN_DBLCLK …) of a control, or a WM_NOTIFY
    // code of a common control.
    using CommandHandler = std::function<void()>;
    using NotifyHandler = std::function<LRESULT(NMHDR*)>;
    void OnCommand(HWND control, WORD code, CommandHandler handler);
    void OnClick(HWND control, CommandHandler handler) { OnCommand(control, BN_CLICKED, std::move(handler)); }
    // A page's own member as the handler: one handler type a page, however
    // many of its controls it serves (each lambda would bring code of its own).
    template <class Page>
    void OnCommand(HWND control, WORD code, Page* page, void (Page::*method)()) {
        OnCommand(control, code, [page, method] { (page->*method)(); });
    }
    template <class Page>
    void OnClick(HWND control, Page* page, void (Page::*method)()) {
        OnCommand(control, BN_CLICKED, page, method);
    }
    void OnNotify(HWND control, UINT code, NotifyHandler handler);
    // A tool tip shown when the pointer rests on the control.
    void AddHint(HWND control, const std::string& text);

    // The banner title: the label's text, repainted over the strip.
    void SetBannerTitle(const std::string& title);
    std::string BannerTitle() const;
    // A Windows bitmap stretched over the strip; throws when the bytes are not one.
    void LoadBannerPicture(const std::string& bmpBytes);

    // A page in the page area, below the banner strip; the last one made is in front.
    std::unique_ptr<TPanel> CreatePage(int id);
    // A panel inside another window whose controls' notifications reach the handlers here.
    std::unique_ptr<TPanel> CreatePanel(HWND parent, int id, ScreenPlace place);
    // Closes the window as its close box does (the close may be refused).
    void Close();

    // Run the handler registered for a WM_COMMAND or a WM_NOTIFY; false when
    // there is none.
    bool RunCommandHandler(WPARAM wParam, LPARAM lParam);
    bool RunNotifyHandler(NMHDR* header, LRESULT& result);

private:
    TWindow& window_;
    std::string exePath_;
    UniqueGdiObject formFont_;
    UniqueGdiObject titleFont_;
    HWND toolTips_ = nullptr;
    std::unique_ptr<TBannerPanel> Panel1;
    HWND LTytul = nullptr;
    std::map<std::pair<HWND, WORD>, CommandHandler> commandHandlers_;
    std::map<std::pair<HWND, UINT>, NotifyHandler> notifyHandlers_;
};

}  // namespace devudo
