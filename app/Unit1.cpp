#include "app/Unit1.h"

#include <commctrl.h>

#include "app/core/ExitCodes.h"
#include "app/installer/BackgroundPackageCheck.h"
#include "app/ui/Application.h"
#include "app/ui/Dpi.h"
#include "app/ControlIds.h"
#include "common/Errors.h"

namespace devudo {

namespace {

const char* const kFormClass = "TForm1";
const char* const kDesignCaption = "Instalacja programu";
const char* const kDesignTitle = "Tarvelo Vostrel";

// Buttons that stand at the same place on every page.
constexpr ControlPlace kMainButton{328, 176, 75, 25};
constexpr ControlPlace kRightButton{420, 176, 75, 25};

// Heights in pixels at 96 DPI, scaled to the screen's like every place.
HFONT CreateFormFont() {
    return CreateFontA(Scaled(-11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

HFONT CreateTitleFont() {
    return CreateFontA(Scaled(-32), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Verdana");
}

HWND CreateRichEdit(HWND parent, int id, ControlPlace place, HFONT font) {
    // The rich-edit library is loaded at start-up; without it a plain text box
    // still shows the licence.
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    const char* className = GetClassInfoExA(GetModuleHandleA(nullptr), "RichEdit20A", &info) ? "RichEdit20A" : "EDIT";
    HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, className, "",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                       ES_AUTOVSCROLL,
                                   Scaled(place.x), Scaled(place.y), Scaled(place.width), Scaled(place.height),
                                   parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                   nullptr);
    if (control == nullptr) throw Exception("Nie można utworzyć pola licencji");
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

}  // namespace

TForm1::TForm1(const std::string& exePath, std::vector<std::string> arguments)
    : TForm1(exePath, std::move(arguments), ReadOwnPackage(exePath)) {}

TForm1::TForm1(const std::string& exePath, std::vector<std::string> arguments, TOwnPackage package)
    : exePath_(exePath), arguments_(std::move(arguments)), ownPackage_(std::move(package)), formFont_(CreateFormFont()), titleFont_(CreateTitleFont()) {
    RegisterWindowClass(kFormClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)));
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const SIZE size = ScaledWindowSize(kWidth, kHeight, style, WS_EX_CONTROLPARENT);
    CreateHandle(WS_EX_CONTROLPARENT, kFormClass, kDesignCaption, style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                 size.cy, Application().Handle());
    Application().SetMainWindow(Handle());
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        // The window still opens with whatever start-up had filled in.
        Application().HandleCurrentException();
    }
}

TForm1::~TForm1() {
    if (Application().MainWindow() == Handle()) Application().SetMainWindow(nullptr);
}

void TForm1::CreateControls() {
    HWND form = Handle();
    toolTips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, GetModuleHandleA(nullptr),
                                nullptr);

    RECT client;
    GetClientRect(form, &client);
    Panel1 = std::make_unique<TBannerPanel>(*this, form, IDC_PANEL1,
                                            ScreenPlace{0, 0, client.right, Scaled(kBannerHeight)});
    const ScreenPlace title = ToScreen({8, 20, 501, 38});
    LTytul = CreateWindowExA(0, "STATIC", kDesignTitle, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, title.x,
                             title.y, title.width, title.height, Panel1->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LTYTUL)),
                             GetModuleHandleA(nullptr), nullptr);
    SendMessageA(LTytul, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.Get()), FALSE);

    // The pages, stacked; the last one created is in front until start-up
    // brings another forward.
    const ScreenPlace pageArea = ToScreen({0, kBannerHeight, kPageWidth, kPageHeight});
    Panel0 = std::make_unique<TPanel>(*this, form, IDC_PANEL0, pageArea);
    PanelDeinst = std::make_unique<TPanel>(*this, form, IDC_PANELDEINST, pageArea);
    PanelInst = std::make_unique<TPanel>(*this, form, IDC_PANELINST, pageArea);
    PanelKonf = std::make_unique<TPanel>(*this, form, IDC_PANELKONF, pageArea);
    PanelLic = std::make_unique<TPanel>(*this, form, IDC_PANELLIC, pageArea);
    CreateDesignerPages();
    CreateUninstallerPage();
    CreateProgressPage();
    CreateConfigurationPage();
    CreateLicencePage();
    PanelLic->BringToFront();
    ConnectInstallerHandlers();
}

void TForm1::CreateLicencePage() {
    HWND page = PanelLic->Handle();
    HFONT font = static_cast<HFONT>(formFont_.Get());
    Label1 = CreateLabel(page, IDC_LABEL1, "Licencja", 12, 12, font);
    RELic = CreateRichEdit(page, IDC_RELIC, {12, 32, 501, 113}, font);
    CBLic = CreateCheckBox(page, IDC_CBLIC, "Akceptuję", {12, 156, 97, 17}, font);
    BOK = CreateButton(page, IDC_BOK, "Dalej >>", kMainButton, font);
    EnableWindow(BOK, FALSE);
    BCancel = CreateButton(page, IDC_BCANCEL, "Anuluj", kRightButton, font);
}

void TForm1::CreateConfigurationPage() {
    HWND page = PanelKonf->Handle();
    HFONT font = static_cast<HFONT>(formFont_.Get());
    Label2 = CreateLabel(page, IDC_LABEL2, "Instaluj w", 12, 28, font);
    EFolder = CreateEdit(page, IDC_EFOLDER, {76, 20, 393, 21}, font);
    CBIkonaPulp = CreateCheckBox(page, IDC_CBIKONAPULP, "Utwórz ikonę na pulpicie", {12, 64, 165, 17}, font);
    SetChecked(CBIkonaPulp, true);
    CBFoldStart = CreateCheckBox(page, IDC_CBFOLDSTART, "Utwórz folder w menu Start", {12, 100, 177, 17}, font);
    SetChecked(CBFoldStart, true);
    BOK2 = CreateButton(page, IDC_BOK2, "Instaluj", kMainButton, font);
    BCancel2 = CreateButton(page, IDC_BCANCEL2, "Anuluj", kRightButton, font);
    BWstecz2 = CreateButton(page, IDC_BWSTECZ2, "<< Wstecz", {236, 176, 75, 25}, font);
    SpeedButton1 = CreateButton(page, IDC_SPEEDBUTTON1, "---", {480, 20, 23, 22}, font, false);
    SetWindowLongA(SpeedButton1, GWL_STYLE, GetWindowLongA(SpeedButton1, GWL_STYLE) | BS_FLAT);
    AddHint(SpeedButton1, "Wskaż folder ...");
}

void TForm1::CreateProgressPage() {
    HWND page = PanelInst->Handle();
    HFONT font = static_cast<HFONT>(formFont_.Get());
    Label3 = CreateLabel(page, IDC_LABEL3, "Proces instalacji", 8, 8, font);
    BZak = CreateButton(page, IDC_BZAK, "Anuluj", kRightButton, font);
    // No vertical scroll bar and no wrapping: the run scrolls the newest lines into view.
    memoInst = CreateMemo(page, IDC_MEMOINST, {8, 28, 497, 133}, font,
                          ES_READONLY | WS_HSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL);
    // On the buttons' row, left of "Anuluj" / "Zakończ", in line with their middle.
    const ScreenPlace bar = ToScreen({8, 180, 400, 17});
    ProgressInst = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, bar.x, bar.y, bar.width, bar.height,
                                   page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESSINST)),
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(ProgressInst, PBM_SETRANGE32, 0, kInstallProgressScale);
}

void TForm1::CreateUninstallerPage() {
    HWND page = PanelDeinst->Handle();
    HFONT font = static_cast<HFONT>(formFont_.Get());
    Label11 = CreateLabel(page, IDC_LABEL11, "Proces deinstalacji:", 12, 8, font);
    MemoOdinst = CreateMemo(page, IDC_MEMOODINST, {12, 28, 489, 133}, font,
                            ES_READONLY | WS_HSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL);
    BOdinst = CreateButton(page, IDC_BODINST, "Odinstaluj", kMainButton, font);
    Button2 = CreateButton(page, IDC_BUTTON2, "Anuluj", kRightButton, font);
}

void TForm1::AddHint(HWND control, const std::string& text) {
    if (toolTips_ == nullptr) return;
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    std::string copy = text;
    tool.lpszText = &copy[0];
    SendMessageA(toolTips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::SetBannerTitle(const std::string& title) {
    SetControlText(LTytul, title);
    // The label is transparent: the strip below it must be painted again.
    RECT r;
    GetWindowRect(LTytul, &r);
    MapWindowPoints(nullptr, Panel1->Handle(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(Panel1->Handle(), &r, TRUE);
}

void TForm1::Show(int showCommand) {
    FormShow();
    // The taskbar entry is the application's; started minimised, the entry is
    // folded and the window comes back with it.
    bool minimized = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                     showCommand == SW_SHOWMINNOACTIVE;
    Application().ShowEntry();
    ShowWindow(Handle(), minimized ? SW_SHOWNORMAL : showCommand);
    UpdateWindow(Handle());
    if (minimized) Application().Minimize();
}

void TForm1::FormShow() {
    RECT r;
    GetWindowRect(Handle(), &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (Payload) {
        // BOK, BOK2 and BOdinst share one place, so the pointer lands on the
        // main button of whichever page is in front.
        RECT button;
        GetClientRect(BOK, &button);
        POINT origin{0, 0};
        ClientToScreen(BOK, &origin);
        SetCursorPos(origin.x + button.right / 2, origin.y + button.bottom / 2);
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        auto handler = commandHandlers_.find({reinterpret_cast<HWND>(lParam), HIWORD(wParam)});
        if (lParam != 0 && handler != commandHandlers_.end()) {
            // A copy: the handler may register or drop handlers while it runs.
            CommandHandler run = handler->second;
            run();
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        auto handler = notifyHandlers_.find({header->hwndFrom, header->code});
        if (handler != notifyHandlers_.end()) {
            NotifyHandler run = handler->second;
            return run(header);
        }
        break;
    }
    case WM_SETCURSOR:
        if (Application().BusyCursor()) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        // The main window folds with its taskbar entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Application().Minimize();
            return 0;
        }
        break;
    case WM_CLOSE:
        if (!FormCloseQuery()) return 0;
        break;
    case WM_DESTROY:
        // The window's exit code: whatever happened in it was shown there.
        PostQuitMessage(kExitOk);
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

void TForm1::OnCommand(HWND control, WORD code, CommandHandler handler) {
    commandHandlers_[{control, code}] = std::move(handler);
}

void TForm1::OnNotify(HWND control, UINT code, NotifyHandler handler) {
    notifyHandlers_[{control, code}] = std::move(handler);
}

}  // namespace devudo
