/*
 * Builds the pieces every page shares on an already created window: two fonts, a tool-tip window,
 * and the banner panel with its centred title label. Places are written in 96-DPI units and turned
 * into screen pixels by ToScreen or Scaled. Controls are wired through two maps keyed by control
 * handle and notification code: OnCommand and OnNotify fill them, and the window's message handler
 * calls RunCommandHandler and RunNotifyHandler to look them up. The frame only borrows the window,
 * which must outlive it.
 */
#include "app/PageFrame.h"

#include <commctrl.h>

#include "app/ControlIds.h"
#include "app/ui/Dpi.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kDesignTitle = "Tarvelo Vostrel";

// Heights in pixels at 96 DPI, scaled to the screen's like every place.
HFONT CreateFormFont() {
    // A negative height asks GDI for the character height rather than the cell height, so -11
    // means 11-pixel letters at 96 DPI.
    return CreateFontW(Scaled(-11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

HFONT CreateTitleFont() {
    return CreateFontW(Scaled(-32), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Verdana");
}

}  // namespace

TPageFrame::TPageFrame(TWindow& window, const std::string& exePath)
    : window_(window), exePath_(exePath), formFont_(CreateFormFont()), titleFont_(CreateTitleFont()) {
    HWND form = Handle();
    // TTS_ALWAYSTIP shows hints even while the form is inactive. The form owns the tip window, so
    // the form takes it along when it is destroyed.
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, GetModuleHandleW(nullptr),
                                nullptr);

    RECT client;
    GetClientRect(form, &client);
    // The strip spans the whole client width, and only its height is scaled.
    Panel1 = std::make_unique<TBannerPanel>(window_, form, IDC_PANEL1,
                                            ScreenPlace{0, 0, client.right, Scaled(kBannerHeight)});
    const ScreenPlace title = ToScreen({8, 20, 501, 38});
    LTytul = CreateWindowExW(0, L"STATIC", Widen(kDesignTitle).c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                             title.x, title.y, title.width, title.height, Panel1->Handle(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LTYTUL)), GetModuleHandleW(nullptr),
                             nullptr);
    SendMessageW(LTytul, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.Get()), FALSE);
}

std::unique_ptr<TPanel> TPageFrame::CreatePage(int id) {
    // Every page takes the same rectangle under the banner, so pages overlap and only the front
    // one shows.
    return CreatePanel(Handle(), id, ToScreen({0, kBannerHeight, kPageWidth, kPageHeight}));
}

std::unique_ptr<TPanel> TPageFrame::CreatePanel(HWND parent, int id, ScreenPlace place) {
    return std::make_unique<TPanel>(window_, parent, id, place);
}

void TPageFrame::AddHint(HWND control, const std::string& text) {
    if (toolTips_ == nullptr) return;
    TOOLINFOW tool = {};
    // The first version's structure size is accepted by every common-controls version.
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    // TTF_IDISHWND makes the whole control the tool, named by its handle. TTF_SUBCLASS lets the
    // tip window watch the parent's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    WideString copy = Widen(text);
    // TTM_ADDTOOLW copies the text, so the local buffer may go once the call returns.
    tool.lpszText = &copy[0];
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TPageFrame::SetBannerTitle(const std::string& title) {
    SetControlText(LTytul, title);
    // The label is transparent: the strip below it must be painted again.
    RECT r;
    GetWindowRect(LTytul, &r);
    // Converts both corners from screen coordinates to the panel's client coordinates.
    MapWindowPoints(nullptr, Panel1->Handle(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(Panel1->Handle(), &r, TRUE);
}

std::string TPageFrame::BannerTitle() const { return GetControlText(LTytul); }

void TPageFrame::LoadBannerPicture(const std::string& bmpBytes) { Panel1->LoadPicture(bmpBytes); }

void TPageFrame::Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

// Copies run: a handler may register or drop handlers while it runs.
bool TPageFrame::RunCommandHandler(WPARAM wParam, LPARAM lParam) {
    // lParam carries the control's handle and the high word of wParam carries its notification
    // code, such as BN_CLICKED.
    auto handler = commandHandlers_.find({reinterpret_cast<HWND>(lParam), HIWORD(wParam)});
    // A zero lParam means a menu or accelerator command, and those are never dispatched here.
    if (lParam == 0 || handler == commandHandlers_.end()) return false;
    CommandHandler run = handler->second;
    run();
    return true;
}

bool TPageFrame::RunNotifyHandler(NMHDR* header, LRESULT& result) {
    auto handler = notifyHandlers_.find({header->hwndFrom, header->code});
    if (handler == notifyHandlers_.end()) return false;
    NotifyHandler run = handler->second;
    result = run(header);
    return true;
}

void TPageFrame::OnCommand(HWND control, WORD code, CommandHandler handler) {
    // Registering the same control and code again replaces the earlier handler.
    commandHandlers_[{control, code}] = std::move(handler);
}

void TPageFrame::OnNotify(HWND control, UINT code, NotifyHandler handler) {
    notifyHandlers_[{control, code}] = std::move(handler);
}

}  // namespace devudo
