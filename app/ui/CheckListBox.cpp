/*
 * Shows a file list with a check box drawn before each entry, built from a frame window that holds
 * an owner-drawn standard list box. The frame answers the list's measure and draw requests. A hook
 * on the list routes mouse and key messages to HandleListMessage, which toggles checks, tracks a
 * press-and-drag between entries and calls OnDblClick, OnDragDrop and OnKeyUp. Each entry's check
 * state lives in its item data (1 or 0), so any call that replaces an entry must write it again.
 */
#include "app/ui/CheckListBox.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "app/ui/Dpi.h"
#include "app/ui/SystemResources.h"
#include "common/Errors.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

const char* const kFrameClass = "TCheckListFrame";
// The check box of an entry, in the screen's pixels.
int BoxSize() { return Scaled(13); }
// When Scaled(n) gives n, TextLeft is 2 + 13 + 4 = 19 pixels, and a click at x < 19 toggles the
// box.
int BoxMargin() { return Scaled(2); }
// Left edge of an entry's text; everything left of it belongs to the box.
int TextLeft() { return BoxMargin() + BoxSize() + Scaled(4); }

// Measured on a screen DC, because the list box whose height depends on it is not yet made.
int FontHeight(HFONT font) {
    WindowDC screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen.Get(), &metrics);
    return metrics.tmHeight;
}

}  // namespace

TCheckListBox::TCheckListBox(HWND parent, int frameId, int listId, ControlPlace designPlace, HFONT font)
    : font_(font) {
    // The taller of the text and the box, plus 3 scaled pixels; e.g. a 16-pixel font gives max(19,
    // 16) = 19.
    entryHeight_ = std::max(FontHeight(font) + Scaled(3), BoxSize() + Scaled(3));
    const ScreenPlace place = ToScreen(designPlace);
    RegisterWindowClass(kFrameClass, 0, nullptr);
    // WS_EX_CONTROLPARENT lets Tab move into the list box inside the frame.
    CreateHandle(WS_EX_CONTROLPARENT, kFrameClass, "", WS_CHILD | WS_VISIBLE, place.x, place.y, place.width,
                 place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(frameId)));
    // The frame answers WM_MEASUREITEM while the list box is being created.
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, place.width, place.height, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(listId)), GetModuleHandleW(nullptr), nullptr);
    if (list_ == nullptr) throw Exception("Nie można utworzyć listy plików");
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // HandleListMessage's return value and result decide whether the list's own handling runs.
    hook_ = std::make_unique<TControlHook>(list_, [this](UINT message, WPARAM wParam, LPARAM lParam,
                                                         LRESULT& result) {
        return HandleListMessage(message, wParam, lParam, result);
    });
}

// The hook goes first, while every member its callback reads through this still stands.
TCheckListBox::~TCheckListBox() { hook_.reset(); }

int TCheckListBox::Count() const { return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0)); }

WideString TCheckListBox::EntryText(int index) const {
    LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return WideString();
    // One more character for the terminating null that LB_GETTEXT writes.
    WideString text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

std::string TCheckListBox::Text(int index) const { return Narrow(EntryText(index)); }

bool TCheckListBox::Checked(int index) const {
    LRESULT data = SendMessageW(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // An index out of range gives LB_ERR, read as unchecked.
    return data != LB_ERR && data != 0;
}

void TCheckListBox::SetChecked(int index, bool checked) {
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
    RECT entry;
    // Only this entry's rectangle is repainted, so the new box shows at once.
    if (SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry)) != LB_ERR)
        InvalidateRect(list_, &entry, TRUE);
}

void TCheckListBox::Add(const std::string& text, bool checked) {
    LRESULT index = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
    if (index == LB_ERR || index == LB_ERRSPACE) throw Exception("Brak miejsca na liście plików");
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
}

// A list box string cannot be changed in place: the entry is deleted and inserted at the same
// index, and the check and selection it lost are written again.
void TCheckListBox::SetText(int index, const std::string& text) {
    if (index < 0 || index >= Count()) return;
    bool checked = Checked(index);
    bool selected = Selected() == index;
    SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(Widen(text).c_str()));
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
    if (selected) Select(index);
}

void TCheckListBox::Delete(int index) { SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void TCheckListBox::Clear() { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }

// Indexes out of range, or equal, leave the list unchanged; otherwise both entries are rewritten,
// e.g. Exchange(0, 2) puts entry 2's text and check at 0 and entry 0's at 2.
void TCheckListBox::Exchange(int a, int b) {
    int count = Count();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
    std::string textA = Text(a), textB = Text(b);
    bool checkedA = Checked(a), checkedB = Checked(b);
    SetText(a, textB);
    SetChecked(a, checkedB);
    SetText(b, textA);
    SetChecked(b, checkedA);
}

int TCheckListBox::Selected() const {
    LRESULT index = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TCheckListBox::Select(int index) { SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int TCheckListBox::EntryAt(POINT point) const {
    RECT client;
    GetClientRect(list_, &client);
    if (!PtInRect(&client, point)) return -1;
    LRESULT hit = SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // LB_ITEMFROMPOINT sets the high word when the point lies past the entries, and the low word
    // is then only the nearest entry.
    if (HIWORD(hit) != 0) return -1;  // below the last entry
    int index = static_cast<int>(LOWORD(hit));
    // With an empty list the low word can still be 0, which this check turns into -1.
    return index < Count() ? index : -1;
}

void TCheckListBox::Toggle(int index) { SetChecked(index, !Checked(index)); }

void TCheckListBox::EndDrag() {
    pressed_ = false;
    dragging_ = false;
    if (GetCapture() == list_) ReleaseCapture();
}

bool TCheckListBox::HandleListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    result = 0;
    switch (message) {
    case WM_LBUTTONDOWN: {
        SetFocus(list_);
        int index = EntryAt(point);
        if (index < 0) return true;
        Select(index);
        // A press on the box only toggles and starts no drag.
        if (point.x < TextLeft()) {
            Toggle(index);
            return true;
        }
        pressed_ = true;
        dragging_ = false;
        pressPoint_ = point;
        // Capture keeps the move and release messages coming when the pointer leaves the list.
        SetCapture(list_);
        return true;
    }
    case WM_LBUTTONDBLCLK: {
        SetFocus(list_);
        int index = EntryAt(point);
        if (index >= 0) {
            Select(index);
            if (point.x < TextLeft()) {
                Toggle(index);
                return true;
            }
        }
        // A double click on the text, or below the entries, reaches OnDblClick; on the box it
        // toggles again instead.
        if (OnDblClick) OnDblClick();
        return true;
    }
    case WM_MOUSEMOVE:
        if (!pressed_) return false;
        // The drag starts only once the pointer has moved past the system's drag distance along
        // either axis.
        if (!dragging_ && (std::abs(point.x - pressPoint_.x) > GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(point.y - pressPoint_.y) > GetSystemMetrics(SM_CYDRAG))) {
            dragging_ = true;
        }
        if (dragging_) SetCursor(SystemCursor(EntryAt(point) >= 0 ? IDC_SIZENS : IDC_NO));
        return true;
    case WM_LBUTTONUP: {
        if (!pressed_) return false;
        // A release without movement only ends the press; a drop passes its target, which is -1
        // when the pointer is not over an entry.
        bool drop = dragging_;
        int target = EntryAt(point);
        EndDrag();
        if (drop && OnDragDrop) OnDragDrop(target);
        return true;
    }
    case WM_CAPTURECHANGED:
        // Capture taken by another window cancels the press and calls no OnDragDrop.
        if (reinterpret_cast<HWND>(lParam) != list_) {
            pressed_ = false;
            dragging_ = false;
        }
        return false;
    case WM_SETCURSOR:
        // Swallowed while dragging, so the cursor set on WM_MOUSEMOVE is not reset.
        if (!dragging_) return false;
        result = TRUE;
        return true;
    case WM_CHAR:
        if (wParam != ' ') return false;
        if (Selected() >= 0) Toggle(Selected());
        return true;
    case WM_KEYUP:
        // The list's own key handling runs first, then OnKeyUp gets the virtual key.
        result = hook_->CallOriginal(message, wParam, lParam);
        if (OnKeyUp) OnKeyUp(static_cast<WORD>(wParam));
        return true;
    default:
        return false;
    }
}

void TCheckListBox::DrawEntry(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    // An empty list still draws with itemID -1, only to show the focus.
    if (item.itemID == static_cast<UINT>(-1)) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
        return;
    }
    int index = static_cast<int>(item.itemID);
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    // Centres the box vertically; an entry of 19 and a box of 13 give an offset of 3.
    int top = area.top + (area.bottom - area.top - BoxSize()) / 2;
    RECT box{area.left + BoxMargin(), top, area.left + BoxMargin() + BoxSize(), top + BoxSize()};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (Checked(index) ? DFCS_CHECKED : 0));

    RECT textArea = area;
    textArea.left += TextLeft();
    const WideString text = EntryText(index);
    {
        SelectedObject selectedFont(dc, font_);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColor = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // DT_PATH_ELLIPSIS shortens a long path in its middle, keeping the file name at the end.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

LRESULT TCheckListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM:
        // LBS_OWNERDRAWFIXED makes every entry this one height.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(entryHeight_);
        return TRUE;
    case WM_DRAWITEM:
        DrawEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SIZE:
        // The list always fills the whole frame.
        if (list_ != nullptr) MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Focus given to the frame passes on to the list, where the keys are handled.
        if (list_ != nullptr) SetFocus(list_);
        return 0;
    default:
        return TWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace devudo
