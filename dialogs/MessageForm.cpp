/*
 * Builds and runs the modal message dialog. BuildMessageForm creates a hidden popup and measures
 * the text and button captions in the system message font. LayOutMessageForm then places the icon,
 * label and buttons, and Build creates them as child controls. ShowModal shows the form and runs
 * its own message loop, with the thread's other windows disabled, until a button, Escape, Enter or
 * closing sets modalResult_. Key presses inside the dialog first reach the form as a private
 * preview message, which is how Ctrl+C copies the dialog as text. The active button (the focused
 * one, else the default one) follows button focus notifications and answers Enter and DM_GETDEFID.
 */
#include "dialogs/MessageForm.h"

#include <algorithm>
#include <array>

#include "app/ui/Application.h"
#include "app/ui/Controls.h"
#include "app/ui/Dpi.h"
#include "app/ui/SystemResources.h"
#include "common/Errors.h"
#include "common/TextUtils.h"
#include "dialogs/ClipboardText.h"
#include "shell/WideText.h"

namespace devudo {
namespace {

// Sent by the modal loop to the form for every key pressed anywhere in the
// dialog, before the focused control sees it.
constexpr UINT kKeyPreviewMessage = WM_APP + 1;

// Measured width per button kind, indexed by ButtonKind; 0 means not measured yet. ButtonWidths
// fills it and later forms reuse it.
std::array<int, kButtonKindCount> buttonWidths = {};

// Framing line written above, between and below the caption, message and button rows of
// DialogText.
constexpr const char* kDialogDivider = "---------------------------\r\n";

// The system's message font, or nothing when the system does not give it.
HFONT CreateMessageFont() {
    // cbSize tells the system which version of the structure it is given; the first try passes the
    // full current size.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        // Systems before Vista know the structure without its last field.
        metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    }
    // The caller owns the new font; Build keeps it in ownFont_.
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// Stock system icon for each kind; custom has none, and a null result makes Build create no image
// control and tell the layout there is no icon.
LPCSTR KindIcon(MessageKind kind) {
    switch (kind) {
    case MessageKind::warning: return IDI_EXCLAMATION;
    case MessageKind::error: return IDI_HAND;
    case MessageKind::information: return IDI_ASTERISK;
    case MessageKind::confirmation: return IDI_QUESTION;
    case MessageKind::custom: break;
    }
    return nullptr;
}

// Button drawn as default and focused first: OK before Yes before Retry. For example,
// Yes/No/Cancel gives Yes; Abort/Ignore gives no default at all.
std::optional<ButtonKind> DefaultButtonKind(MessageButtons buttons) {
    if (buttons.Contains(ButtonKind::OK)) return ButtonKind::OK;
    if (buttons.Contains(ButtonKind::Yes)) return ButtonKind::Yes;
    if (buttons.Contains(ButtonKind::Retry)) return ButtonKind::Retry;
    return std::nullopt;
}

// Button that Escape presses: Cancel, else No, else OK. For example, Yes/No gives No, OK alone
// gives OK, and Abort/Retry/Ignore gives none.
std::optional<ButtonKind> CancelButtonKind(MessageButtons buttons) {
    if (buttons.Contains(ButtonKind::Cancel)) return ButtonKind::Cancel;
    if (buttons.Contains(ButtonKind::No)) return ButtonKind::No;
    if (buttons.Contains(ButtonKind::OK)) return ButtonKind::OK;
    return std::nullopt;
}

// Disables the thread's other visible windows while a modal form is up and
// enables them again, the owner first in line to be activated.
class ThreadWindowsDisabler {
public:
    // EnumThreadWindows walks this thread's top-level windows; the callback skips the modal form
    // itself.
    explicit ThreadWindowsDisabler(HWND modalWindow) : modalWindow_(modalWindow) {
        EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(this));
    }
    ~ThreadWindowsDisabler() { Restore(); }
    ThreadWindowsDisabler(const ThreadWindowsDisabler&) = delete;
    ThreadWindowsDisabler& operator=(const ThreadWindowsDisabler&) = delete;

    // Re-enables in the reverse order of disabling and skips windows destroyed meanwhile. Clearing
    // the list makes the destructor's later call do nothing, so ShowModal can restore early.
    void Restore() {
        for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
            if (IsWindow(*it)) EnableWindow(*it, TRUE);
        disabled_.clear();
    }

private:
    static BOOL CALLBACK DisableWindow(HWND window, LPARAM param) {
        auto* self = reinterpret_cast<ThreadWindowsDisabler*>(param);
        // Only windows that are visible and enabled are disabled and recorded, so a window that
        // was already disabled stays disabled after Restore.
        if (window != self->modalWindow_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            self->disabled_.push_back(window);
        }
        // TRUE keeps the enumeration going over every window of the thread.
        return TRUE;
    }
    HWND modalWindow_;
    std::vector<HWND> disabled_;
};


// What each of the dialog's buttons asks for, left to right. Each kind's
// caption is measured once per process.
std::vector<int> ButtonWidths(HDC dc, MessageButtons buttons, bool rightToLeft) {
    std::vector<int> widths;
    // Kinds are walked in enum order, the same order in which Build takes layout rectangles, so
    // widths and rectangles line up one for one.
    for (int i = 0; i < kButtonKindCount; ++i) {
        auto kind = static_cast<ButtonKind>(i);
        if (!buttons.Contains(kind)) continue;
        if (buttonWidths[i] == 0) {
            // One line; the accelerator marks are not drawn.
            RECT captionRect = {0, 0, 0, 0};
            DrawTextW(dc, Widen(ButtonCaption(kind)).c_str(), -1, &captionRect,
                      DT_CALCRECT | DT_LEFT | DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0));
            buttonWidths[i] = ButtonWidthForCaption(captionRect.right - captionRect.left);
        }
        widths.push_back(buttonWidths[i]);
    }
    return widths;
}

// The modifiers of the key message being handled, from the keyboard state as
// of that message and the message's key data (bit 29: Alt).
TShiftState KeyShiftState(LPARAM keyData) {
    TShiftState shift = 0;
    // GetKeyState reports the key state as of the message being processed, not the live keyboard;
    // a negative value means the key is down.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    // AltGr arrives as Ctrl+Alt with a plain key message: the context bit alone
    // would miss its Alt.
    if ((keyData & (1 << 29)) != 0 || GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// The average character of the font selected into dc: the width of "A".."Z"
// "a".."z" divided by 52 (integer division), and that text's height.
LayoutSize AverageCharSize(HDC dc) {
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    // 52 is the letter count, excluding the terminating null.
    GetTextExtentPoint32W(dc, kLetters, 52, &size);
    return AverageCharFromLetters({size.cx, size.cy});
}

}  // namespace

TMessageForm::~TMessageForm() {
    // The children use the font: the window goes before the font does.
    DestroyHandle();
}

HWND TMessageForm::AddChild(const std::string& name, const char* className, const char* text, DWORD style,
                            DWORD exStyle, int id, int x, int y, int width, int height) {
    // The control id lets HandleCommand and DM_GETDEFID map notifications back to buttons. Class
    // name and text are converted to UTF-16 by Widen.
    HWND child = CreateWindowExW(exStyle, Widen(className).c_str(), Widen(text).c_str(),
                                 WS_CHILD | WS_VISIBLE | style, x, y, width, height, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // name is used only in the exception text.
    if (child == nullptr) throw Exception("Nie można utworzyć elementu okna " + name);
    // Each child gets the form's font when created; FALSE skips a redraw because the form is still
    // hidden.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return child;
}

// The order is required: the window must exist before a DC can be taken for measuring, measuring
// comes before layout, and layout comes before sizing the window and creating children. The form
// is owned by the application's main window and has no WS_VISIBLE, so it stays hidden.
void TMessageForm::Build(const std::string& text, MessageKind kind, MessageButtons buttons, bool rightToLeft) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | (rightToLeft ? WS_EX_RTLREADING : 0);
    RegisterWindowClass(kClassName);
    // Zero position and size for now; the real ones come from the layout below.
    CreateHandle(exStyle, kClassName, "", style, 0, 0, 0, 0, Application().MainWindow());
    ownFont_.Reset(CreateMessageFont());
    // When the system message font is unavailable, the stock GUI font is used and ownFont_ stays
    // empty.
    font_ = ownFont_ ? static_cast<HFONT>(ownFont_.Get()) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    messageText_ = text;

    // A DC of the form with font_ selected, so each measurement uses the font the controls will
    // show.
    WindowDC measuring(Handle());
    SelectedObject measuringFont(measuring.Get(), font_);
    HDC dc = measuring.Get();
    MessageFormMeasures measures;
    measures.averageChar = AverageCharSize(dc);
    measures.buttonWidths = ButtonWidths(dc, buttons, rightToLeft);
    // Text wraps at MessageWrapWidth of the screen width. With DT_CALCRECT nothing is drawn; the
    // rectangle grows in height and its width shrinks to the widest line, or grows for a word
    // wider than the limit.
    RECT textRect = {0, 0, MessageWrapWidth(GetSystemMetrics(SM_CXSCREEN)), 0};
    // Measured as it is shown: in UTF-16.
    DrawTextW(dc, Widen(text).c_str(), -1, &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | (rightToLeft ? DT_RTLREADING : 0));
    measures.text = {textRect.right - textRect.left, textRect.bottom - textRect.top};
    const LPCSTR icon = KindIcon(kind);
    measures.icon = icon != nullptr;
    measures.rightToLeft = rightToLeft;
    measures.iconSize = Scaled(kDialogIconSize);
    const MessageFormLayout layout = LayOutMessageForm(measures);

    RECT frame = {0, 0, layout.clientWidth, layout.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int windowWidth = frame.right - frame.left;
    const int windowHeight = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, CentredOrigin(GetSystemMetrics(SM_CXSCREEN), windowWidth),
                 CentredOrigin(GetSystemMetrics(SM_CYSCREEN), windowHeight), windowWidth, windowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // font_ is set here through the form's own WM_SETFONT handler. The caption is the kind's
    // caption, or the application title for custom.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetControlText(Handle(), KindCaption(kind));

    if (icon != nullptr) {
        const LayoutRect& r = layout.image;
        HWND image = AddChild("Image", "STATIC", "", SS_ICON, 0, kImageControlId, r.left, r.top, r.width, r.height);
        SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(SystemIcon(icon)), 0);
        // The icon control sizes itself to the icon.
        SetWindowPos(image, nullptr, 0, 0, r.width, r.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    const LayoutRect& label = layout.message;
    // SS_NOPREFIX shows & literally, matching DT_NOPREFIX used when measuring; right-to-left
    // reading also right-aligns the label.
    AddChild("Message", "STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX,
             rightToLeft ? WS_EX_RTLREADING | WS_EX_RIGHT : 0, kMessageControlId, label.left, label.top,
             label.width, label.height);

    // Default and cancel kinds are chosen from the button set before any button exists.
    defaultKind_ = DefaultButtonKind(buttons);
    cancelKind_ = CancelButtonKind(buttons);
    // One layout rectangle per contained kind, consumed in enum order.
    auto place = layout.buttons.begin();
    for (int i = 0; i < kButtonKindCount; ++i) {
        auto buttonKind = static_cast<ButtonKind>(i);
        if (!buttons.Contains(buttonKind)) continue;
        // Only the default kind gets BS_DEFPUSHBUTTON. BS_NOTIFY makes buttons send BN_SETFOCUS
        // and BN_KILLFOCUS, which drive the active button.
        DWORD buttonStyle = WS_TABSTOP | BS_NOTIFY | (buttonKind == defaultKind_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        const LayoutRect& r = *place++;
        HWND button = AddChild(ButtonComponentName(buttonKind), "BUTTON", ButtonCaption(buttonKind).c_str(),
                               buttonStyle, 0, ButtonControlId(buttonKind), r.left, r.top, r.width, r.height);
        buttons_.push_back({buttonKind, button});
    }
    // Until a button takes the focus, Enter presses the default one.
    activeKind_ = defaultKind_;

    // Moves the mouse pointer to the default button's centre, converted from client to screen
    // coordinates; with no default button the pointer stays put.
    if (const Button* defaultButton = ButtonOfKind(defaultKind_)) {
        RECT r;
        GetClientRect(defaultButton->handle, &r);
        POINT centre = {r.right / 2, r.bottom / 2};
        ClientToScreen(defaultButton->handle, &centre);
        SetCursorPos(centre.x, centre.y);
    }
}

std::unique_ptr<TMessageForm> BuildMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons,
                                               bool rightToLeft) {
    // new rather than make_unique, because the constructor is private and only this function is a
    // friend.
    std::unique_ptr<TMessageForm> form(new TMessageForm());
    form->Build(text, kind, buttons, rightToLeft);
    return form;
}

std::unique_ptr<TMessageForm> BuildMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons) {
    // Left-to-right reading order.
    return BuildMessageForm(text, kind, buttons, false);
}

// Linear search over the buttons Build created, one per contained kind.
const TMessageForm::Button* TMessageForm::ButtonById(int id) const {
    for (const Button& button : buttons_)
        if (ButtonControlId(button.kind) == id) return &button;
    return nullptr;
}

// An empty kind, or a kind with no button on this form, gives null, so callers can pass
// defaultKind_, cancelKind_ or activeKind_ unchecked.
const TMessageForm::Button* TMessageForm::ButtonOfKind(std::optional<ButtonKind> kind) const {
    if (!kind) return nullptr;
    for (const Button& button : buttons_)
        if (button.kind == *kind) return &button;
    return nullptr;
}

// Help never ends the dialog: it leaves modalResult_ at mrNone, so ShowModal keeps looping. Any
// other button ends it with its kind's result.
void TMessageForm::ButtonClick(const Button& button) {
    if (button.kind == ButtonKind::Help) {
        HelpButtonClick();
        return;
    }
    modalResult_ = ButtonModalResult(button.kind);
}

void TMessageForm::HelpButtonClick() {
    // The help topic of the form's help context, when it names one.
    if (helpContext_ != 0 && !helpFile_.empty())
        WinHelpW(Handle(), Widen(helpFile_).c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(helpContext_));
}

// The active button looks like the default one and is the one Enter presses.
void TMessageForm::SetActiveButton(std::optional<ButtonKind> kind) {
    // Restyles only the buttons whose push-button type changes. BS_NOTIFY stays in the new style
    // so focus notifications keep coming.
    activeKind_ = kind;
    for (const Button& button : buttons_) {
        DWORD type = button.kind == activeKind_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongW(button.handle, GWL_STYLE) & BS_TYPEMASK) != static_cast<LONG>(type))
            SendMessageW(button.handle, BM_SETSTYLE, BS_NOTIFY | type, TRUE);
    }
}

// Falls back to the first button when the active kind has none, and to the form itself when there
// are no buttons.
void TMessageForm::FocusActiveButton() {
    const Button* button = ButtonOfKind(activeKind_);
    if (button == nullptr && !buttons_.empty()) button = &buttons_.front();
    SetFocus(button != nullptr ? button->handle : Handle());
}

// For example, a form with OK only gives: divider, caption, divider, message, divider, "OK   ",
// divider, each row ending in CRLF.
std::string TMessageForm::DialogText() const {
    std::string buttonLine;
    // Button texts are read back from the controls in creation order, each followed by three
    // spaces; & marks are then removed.
    for (const Button& button : buttons_) buttonLine += GetControlText(button.handle) + "   ";
    buttonLine = RemoveChars(buttonLine, "&");
    const std::string divider = kDialogDivider;
    return divider + GetControlText(Handle()) + "\r\n" + divider + messageText_ + "\r\n" + divider + buttonLine + "\r\n" +
           divider;
}

void TMessageForm::CopyDialogText(WORD key, TShiftState shift) {
    // shift must be exactly Ctrl, so Ctrl+Shift+C and AltGr+C (which reads as Ctrl+Alt) do
    // nothing.
    if (key != 'C' || shift != ssCtrl) return;
    MessageBeep(0);
    PutTextOnClipboard(DialogText());
}

int TMessageForm::ShowModal() {
    // Each call starts unanswered; the form is raised, shown and focused before the other windows
    // are disabled.
    modalResult_ = mrNone;
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(Handle());
    FocusActiveButton();
    ThreadWindowsDisabler disabled(Handle());
    MSG message;
    // The loop also ends if the form's window is destroyed while it runs.
    while (modalResult_ == mrNone && Handle() != nullptr) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on failure; either ends the dialog as
        // cancelled.
        if (got <= 0) {
            // The application is ending: leave the quit for the main loop.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            modalResult_ = mrCancel;
            break;
        }
        // Key downs aimed at the form or any child are previewed by the form first, so Ctrl+C
        // works whichever control has the focus; the message then goes on as usual.
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
            (message.hwnd == Handle() || IsChild(Handle(), message.hwnd)))
            SendMessageW(Handle(), kKeyPreviewMessage, message.wParam, message.lParam);
        // IsDialogMessageW handles Tab and arrow navigation and turns Enter and Escape into IDOK
        // and IDCANCEL commands, which reach HandleCommand.
        if (!IsDialogMessageW(Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Enabled again before the form hides, so that activation returns to them.
    disabled.Restore();
    if (Handle() != nullptr) ShowWindow(Handle(), SW_HIDE);
    return modalResult_;
}

LRESULT TMessageForm::HandleCommand(int id, int code) {
    // A button's notifications carry its control id. BN_SETFOCUS makes the focused button the
    // active one, and BN_KILLFOCUS hands that role back to the default.
    if (const Button* button = ButtonById(id)) {
        if (code == BN_CLICKED) ButtonClick(*button);
        else if (code == BN_SETFOCUS) SetActiveButton(button->kind);
        else if (code == BN_KILLFOCUS) SetActiveButton(defaultKind_);
        return 0;
    }
    // Escape and Enter as the dialog manager reports them.
    if (id == IDCANCEL) {
        // With no cancel kind, as for Abort/Retry/Ignore, Escape does nothing.
        if (const Button* cancel = ButtonOfKind(cancelKind_)) ButtonClick(*cancel);
    } else if (id == IDOK) {
        // With no default and no focused button, Enter does nothing.
        if (const Button* active = ButtonOfKind(activeKind_)) ButtonClick(*active);
    }
    return 0;
}

LRESULT TMessageForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kKeyPreviewMessage:
        CopyDialogText(static_cast<WORD>(wParam), KeyShiftState(lParam));
        return 0;
    case WM_COMMAND:
        return HandleCommand(LOWORD(wParam), HIWORD(wParam));
    // Tells the dialog manager which id is default, so its default-button handling follows the
    // active button rather than the one set in Build.
    case DM_GETDEFID:
        if (const Button* active = ButtonOfKind(activeKind_))
            return MAKELRESULT(ButtonControlId(active->kind), DC_HASDEFID);
        return 0;
    case WM_CLOSE:
        // Closing from the caption or with Alt+F4 cancels without destroying the window; ShowModal
        // then hides it.
        modalResult_ = mrCancel;
        return 0;
    case WM_ACTIVATE:
        // On deactivation, only a focused button's kind is remembered, and the break lets the
        // default handler run too. On activation, that button gets the focus again, else the
        // active one.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Focus is still on the control that had it; it gets it back later.
            HWND focus = GetFocus();
            for (const Button& button : buttons_)
                if (button.handle == focus) resumeFocus_ = button.kind;
            break;
        }
        if (const Button* button = ButtonOfKind(resumeFocus_)) SetFocus(button->handle);
        else FocusActiveButton();
        return 0;
    case WM_SETFONT:
        // Keeps the font Build sends, which WM_GETFONT returns.
        font_ = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    default:
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}

}  // namespace devudo
