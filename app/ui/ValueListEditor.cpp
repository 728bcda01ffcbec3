/*
 * A two-column grid (key, and name=value) drawn by Paint over a vector of TRegistryRow, with one
 * hidden EDIT child that BeginEdit moves over the current cell and EndEdit hides and, when kept,
 * writes back through SetCell. The methods share currentRow_ and currentColumn_ (row -1 when there
 * are no rows), topRow_ as the first row shown below the title row, editing_ while the editor is
 * up, and newRow_ for a row just inserted that is dropped again if left empty. Mouse, wheel,
 * scroll-bar and key messages all go through SetCurrent, ScrollTo and InsertRow, which close an
 * open edit first; the editor's own keys arrive through a TControlHook.
 */
#include "app/ui/ValueListEditor.h"

#include <windowsx.h>

#include <algorithm>

#include "app/ui/Dpi.h"
#include "common/Errors.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kGridClass = "TValueListEditor";
const char* const kColumnTitles[] = {"Key", "Name=Value"};
constexpr int kTextMargin = 2;

// The high bit of GetKeyState is set while the key is down.
bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The text is inset by a scaled margin on both sides, centred vertically on one line and cut with
// an ellipsis when too wide.
void DrawCellText(HDC dc, const std::string& text, RECT area) {
    area.left += Scaled(kTextMargin);
    area.right -= Scaled(kTextMargin);
    const WideString wide = Widen(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

int TValueListEditor::ScaledGridWidth() {
    // The grid lines are added unscaled, while both column widths are scaled.
    return Scaled(kKeyColumnWidth) + Scaled(kValueColumnWidth) + 2 * kGridLineWidth;
}

TValueListEditor::TValueListEditor(HWND parent, int id, int editorId, ScreenPlace place, HFONT font)
    : font_(font),
      keyColumnWidth_(Scaled(kKeyColumnWidth)),
      valueColumnWidth_(Scaled(kValueColumnWidth)),
      rowHeight_(Scaled(kRowHeight)) {
    RegisterWindowClass(kGridClass, CS_DBLCLKS, nullptr);
    CreateHandle(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kGridClass, "",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN, place.x, place.y, place.width,
                 place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    // The editor starts hidden and zero-sized as a child of the grid, so it moves with it and
    // WS_CLIPCHILDREN keeps the grid's painting off it.
    editor_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(editorId)), GetModuleHandleW(nullptr),
                              nullptr);
    if (editor_ == nullptr) throw Exception("Nie można utworzyć edytora komórki");
    SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The hook lets HandleEditorMessage see the editor's messages before the EDIT's own procedure.
    editorHook_ = std::make_unique<TControlHook>(editor_, [this](UINT message, WPARAM wParam, LPARAM lParam,
                                                                 LRESULT& result) {
        return HandleEditorMessage(message, wParam, lParam, result);
    });
    UpdateScrollBar();
}

// The hook is released first, restoring the editor's procedure while the grid's state is still
// whole.
TValueListEditor::~TValueListEditor() { editorHook_.reset(); }

std::string TValueListEditor::Cell(int row, int column) const {
    // Out-of-range rows give an empty text; any column other than 0 reads the value.
    if (row < 0 || row >= RowCount()) return std::string();
    return column == 0 ? rows_[row].Key() : rows_[row].Value();
}

void TValueListEditor::SetRows(std::vector<TRegistryRow> rows) {
    // An open edit is dropped unkept, since its row may not exist after the swap; selection then
    // goes to the first cell, or -1 when there are no rows.
    EndEdit(false, false);
    rows_ = std::move(rows);
    newRow_ = -1;
    currentRow_ = rows_.empty() ? -1 : 0;
    currentColumn_ = 0;
    topRow_ = 0;
    UpdateScrollBar();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TValueListEditor::Clear() { SetRows({}); }

void TValueListEditor::InsertRow(int at) {
    // The open edit is kept and an abandoned empty new row dropped before inserting; at is clamped
    // to 0..RowCount(), e.g. InsertRow(99) on 3 rows inserts at 3, the end.
    EndEdit(true, false);
    DropAbandonedNewRow();
    at = std::max(0, std::min(at, RowCount()));
    rows_.insert(rows_.begin() + at, TRegistryRow{});
    newRow_ = at;
    currentRow_ = at;
    currentColumn_ = 0;
    UpdateScrollBar();
    EnsureVisible(at);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TValueListEditor::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    EndEdit(false, false);
    rows_.erase(rows_.begin() + row);
    // newRow_ follows the erase: forgotten when it was the deleted row, moved up by one when it
    // came after it; the current row is clamped to the new last row.
    if (newRow_ == row) {
        newRow_ = -1;
    } else if (newRow_ > row) {
        --newRow_;
    }
    currentRow_ = rows_.empty() ? -1 : std::min(currentRow_, RowCount() - 1);
    UpdateScrollBar();
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Rows out of range also count as empty, since Cell gives empty texts for them.
bool TValueListEditor::IsEmptyRow(int row) const { return Cell(row, 0).empty() && Cell(row, 1).empty(); }

void TValueListEditor::DropAbandonedNewRow() {
    // Acts only once the current row has moved off the new row; a row that got text is kept and
    // just stops being new, an empty one is erased and the current row shifts up with the rows
    // after it.
    if (newRow_ < 0 || newRow_ == currentRow_) return;
    int row = newRow_;
    newRow_ = -1;
    if (!IsEmptyRow(row)) return;
    rows_.erase(rows_.begin() + row);
    if (currentRow_ > row) --currentRow_;
    UpdateScrollBar();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TValueListEditor::SetCurrent(int row, int column) {
    if (row < 0 || row >= RowCount()) return;
    EndEdit(true, false);
    // The new current row is set before DropAbandonedNewRow, which spares the new row only while
    // it is still current; any column other than 0 becomes 1.
    currentRow_ = row;
    currentColumn_ = column == 0 ? 0 : 1;
    DropAbandonedNewRow();
    EnsureVisible(currentRow_);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TValueListEditor::SetCell(int row, int column, const std::string& text) {
    // An unchanged text is ignored; otherwise the row is rebuilt from its key and value with one
    // of them replaced.
    if (row < 0 || row >= RowCount() || Cell(row, column) == text) return;
    std::string key = column == 0 ? text : Cell(row, 0);
    std::string value = column == 1 ? text : Cell(row, 1);
    rows_[row] = TRegistryRow::FromKeyValue(key, value);
}

void TValueListEditor::BeginEdit(const std::string* replacement) {
    if (currentRow_ < 0 || editing_) return;
    // EnsureVisible runs first because CellRect gives an empty rectangle for a row that is not
    // shown.
    EnsureVisible(currentRow_);
    RECT cell = CellRect(currentRow_, currentColumn_);
    // With a replacement (a typed character) the editor starts with that text and the caret after
    // it; without one it shows the cell's text all selected.
    SetControlText(editor_, replacement != nullptr ? *replacement : Cell(currentRow_, currentColumn_));
    // Placed one pixel in from the cell's top and left edges.
    MoveWindow(editor_, cell.left + 1, cell.top + 1, cell.right - cell.left - 1, cell.bottom - cell.top - 1, FALSE);
    // editing_ is set before SetFocus, so the repaint the grid's focus loss causes already draws
    // the cell without its highlight.
    editing_ = true;
    ShowWindow(editor_, SW_SHOW);
    SetFocus(editor_);
    if (replacement != nullptr) {
        SendMessageW(editor_, EM_SETSEL, static_cast<WPARAM>(replacement->size()),
                     static_cast<LPARAM>(replacement->size()));
    } else {
        SendMessageW(editor_, EM_SETSEL, 0, -1);
    }
}

// The public form also gives focus back to the grid when the editor holds it.
void TValueListEditor::EndEdit(bool keep) { EndEdit(keep, true); }

void TValueListEditor::EndEdit(bool keep, bool takeFocus) {
    if (!editing_) return;
    // Cleared first so a WM_KILLFOCUS from the editor during SetFocus finds no edit to end a
    // second time.
    editing_ = false;
    if (takeFocus && GetFocus() == editor_) SetFocus(Handle());
    ShowWindow(editor_, SW_HIDE);
    InvalidateRect(Handle(), nullptr, TRUE);
    if (keep) {
        // A typed text with no Windows-1250 form is refused here and the
        // cell keeps what it had.
        SetCell(currentRow_, currentColumn_, GetControlText(editor_));
    } else if (currentRow_ == newRow_ && IsEmptyRow(currentRow_)) {
        // Escape on a row just added takes the row away again.
        int row = currentRow_;
        newRow_ = -1;
        rows_.erase(rows_.begin() + row);
        // The current row keeps its index, or becomes the new last row when the removed one was
        // last, or -1 when none remain.
        currentRow_ = rows_.empty() ? -1 : std::min(row, RowCount() - 1);
        UpdateScrollBar();
    }
}

// Column 1 starts after column 0 and one grid line.
int TValueListEditor::ColumnLeft(int column) const { return column == 0 ? 0 : keyColumnWidth_ + kGridLineWidth; }

int TValueListEditor::VisibleRows() const {
    RECT client;
    GetClientRect(Handle(), &client);
    // The client height less the title row, in whole row pitches and at least 1; e.g. a 200-pixel
    // client with a pitch of 20 gives (200 - 20) / 20 = 9 rows.
    return std::max(1, static_cast<int>((client.bottom - RowPitch()) / RowPitch()));
}

RECT TValueListEditor::CellRect(int row, int column) const {
    RECT cell = {0, 0, 0, 0};
    // Rows scrolled off above, below the last fully visible one, or past the end give an empty
    // rectangle; row topRow_ sits one pitch down, under the titles.
    if (row < topRow_ || row >= topRow_ + VisibleRows() || row >= RowCount()) return cell;
    cell.left = ColumnLeft(column);
    cell.right = cell.left + ColumnWidth(column);
    cell.top = (row - topRow_ + 1) * RowPitch();
    cell.bottom = cell.top + rowHeight_;
    return cell;
}

bool TValueListEditor::HitTest(POINT point, int& row, int& column) const {
    // Points on the title row, left of the grid or right of the value column miss; e.g. with pitch
    // 20 and topRow_ 5, y = 45 gives row 5 + 2 - 1 = 6, and a row past the end misses with row and
    // column already written.
    if (point.y < RowPitch() || point.x < 0 || point.x >= ColumnLeft(1) + valueColumnWidth_) return false;
    row = topRow_ + point.y / RowPitch() - 1;
    column = point.x < ColumnLeft(1) ? 0 : 1;
    return row < RowCount();
}

void TValueListEditor::ScrollTo(int topRow) {
    // The top is clamped so the last page stays full; e.g. 30 rows with 9 visible allow tops 0 to
    // 21. An open edit is kept and closed before scrolling, as the editor would be left over the
    // wrong cell.
    int last = std::max(0, RowCount() - VisibleRows());
    topRow = std::max(0, std::min(topRow, last));
    if (topRow == topRow_) return;
    EndEdit(true, false);
    topRow_ = topRow;
    UpdateScrollBar();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TValueListEditor::EnsureVisible(int row) {
    // Scrolls only when needed: up to put the row at the top, down to put it on the last fully
    // visible line.
    if (row < 0) return;
    if (row < topRow_) {
        ScrollTo(row);
    } else if (row >= topRow_ + VisibleRows()) {
        ScrollTo(row - VisibleRows() + 1);
    }
}

void TValueListEditor::UpdateScrollBar() {
    // Clamped again because a resize or removed rows can lower the last allowed top; nPage of
    // VisibleRows lets the thumb reach exactly the last full page.
    topRow_ = std::max(0, std::min(topRow_, RowCount() - VisibleRows()));
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, RowCount() - 1);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = topRow_;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TValueListEditor::KeyDown(WORD key) {
    // Down on the last row appends a row unless that row is itself empty, and also when there are
    // no rows (current row -1); Page keys move by one visible page clamped to the ends; Delete
    // needs Ctrl; Insert adds a row under the current one (at 0 when none) and opens it.
    int last = RowCount() - 1;
    switch (key) {
    case VK_UP:
        if (currentRow_ > 0) SetCurrent(currentRow_ - 1, currentColumn_);
        break;
    case VK_DOWN:
        if (currentRow_ < last) {
            SetCurrent(currentRow_ + 1, currentColumn_);
        } else if (currentRow_ < 0 || !IsEmptyRow(currentRow_)) {
            InsertRow(RowCount());
        }
        break;
    case VK_PRIOR:
        if (currentRow_ >= 0) SetCurrent(std::max(0, currentRow_ - VisibleRows()), currentColumn_);
        break;
    case VK_NEXT:
        if (currentRow_ >= 0) SetCurrent(std::min(last, currentRow_ + VisibleRows()), currentColumn_);
        break;
    case VK_LEFT:
        if (currentRow_ >= 0) SetCurrent(currentRow_, 0);
        break;
    case VK_RIGHT:
        if (currentRow_ >= 0) SetCurrent(currentRow_, 1);
        break;
    case VK_INSERT:
        InsertRow(currentRow_ + 1);
        BeginEdit();
        break;
    case VK_DELETE:
        if (ControlHeld()) DeleteRow(currentRow_);
        break;
    case VK_F2:
    case VK_RETURN:
        BeginEdit();
        break;
    default:
        break;
    }
}

bool TValueListEditor::HandleEditorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Returning true keeps the message from the EDIT's own procedure.
    switch (message) {
    case WM_GETDLGCODE:
        // Enter, Escape and Tab belong to the editor, not to the dialog keys.
        result = editorHook_->CallOriginal(message, wParam, lParam) | DLGC_WANTALLKEYS;
        return true;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
            EndEdit(true, true);
            return true;
        case VK_ESCAPE:
            EndEdit(false, true);
            return true;
        case VK_TAB: {
            // The other column is chosen before EndEdit, then the edit reopens there on the same
            // row.
            int next = currentColumn_ == 0 ? 1 : 0;
            EndEdit(true, true);
            SetCurrent(currentRow_, next);
            BeginEdit();
            return true;
        }
        // Up and Down keep the typed text and then move as the grid's own keys do, so Down on the
        // last row can add a row.
        case VK_UP:
        case VK_DOWN:
            EndEdit(true, true);
            KeyDown(static_cast<WORD>(wParam));
            return true;
        default:
            return false;
        }
    case WM_CHAR:
        // No beep for the keys handled above.
        return wParam == '\r' || wParam == '\t' || wParam == 27;
    // Losing focus keeps the typed text; returning false lets the EDIT handle the message as well.
    case WM_KILLFOCUS:
        EndEdit(true, false);
        return false;
    default:
        return false;
    }
}

// Draws the title row in button colours with darker separators, then each shown row's two cells
// with lighter lines to their right and below; the current cell is highlighted and framed only
// while the grid itself has focus and no edit is open.
void TValueListEditor::Paint(HDC dc) {
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SelectedObject selectedFont(dc, font_);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HBRUSH lines = GetSysColorBrush(COLOR_BTNFACE);
    HBRUSH fixedLines = GetSysColorBrush(COLOR_BTNSHADOW);
    bool focused = GetFocus() == Handle();
    int right = ColumnLeft(1) + valueColumnWidth_;

    for (int column = 0; column < 2; ++column) {
        RECT title{ColumnLeft(column), 0, ColumnLeft(column) + ColumnWidth(column), rowHeight_};
        FillRect(dc, &title, GetSysColorBrush(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawCellText(dc, kColumnTitles[column], title);
        RECT lineRight{title.right, 0, title.right + kGridLineWidth, rowHeight_ + kGridLineWidth};
        FillRect(dc, &lineRight, fixedLines);
    }
    RECT titleLine{0, rowHeight_, right, rowHeight_ + kGridLineWidth};
    FillRect(dc, &titleLine, fixedLines);

    int visible = VisibleRows() + 1;  // a partly visible row at the bottom too
    for (int row = topRow_; row < RowCount() && row < topRow_ + visible; ++row) {
        // Rows start one pitch down, below the title row.
        int top = (row - topRow_ + 1) * RowPitch();
        for (int column = 0; column < 2; ++column) {
            RECT cell{ColumnLeft(column), top, ColumnLeft(column) + ColumnWidth(column), top + rowHeight_};
            bool current = row == currentRow_ && column == currentColumn_ && focused && !editing_;
            if (current) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            DrawCellText(dc, Cell(row, column), cell);
            RECT lineRight{cell.right, top, cell.right + kGridLineWidth, top + RowPitch()};
            FillRect(dc, &lineRight, lines);
            if (current) DrawFocusRect(dc, &cell);
        }
        RECT lineBelow{0, top + rowHeight_, right, top + RowPitch()};
        FillRect(dc, &lineBelow, lines);
    }
    SetBkMode(dc, oldMode);
}

LRESULT TValueListEditor::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing is skipped.
        return 1;
    case WM_PAINT: {
        PaintDC dc(Handle());
        Paint(dc.Get());
        return 0;
    }
    case WM_SIZE:
        UpdateScrollBar();
        return 0;
    case WM_SETFOCUS:
    // The highlight depends on focus, so the grid is redrawn when focus comes or goes.
    case WM_KILLFOCUS:
        InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        // Arrows and characters are always wanted; Enter is claimed only for a pending Enter
        // key-down, so KeyDown can open the editor with it.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* pending = reinterpret_cast<const MSG*>(lParam);
        if (pending != nullptr && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(Handle());
        int row = 0, column = 0;
        if (!HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, row, column)) return 0;
        // again is worked out before SetCurrent moves the current cell; a click on the current
        // cell, or any double click on a cell, opens the editor.
        bool again = row == currentRow_ && column == currentColumn_;
        SetCurrent(row, column);
        if (again || message == WM_LBUTTONDBLCLK) BeginEdit();
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Each wheel notch of WHEEL_DELTA scrolls three rows, upward for a positive delta; e.g. a
        // delta of -240 gives topRow_ + 6, and integer division drops partial notches.
        ScrollTo(topRow_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_VSCROLL: {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(Handle(), SB_VERT, &info);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(topRow_ - 1); break;
        case SB_LINEDOWN: ScrollTo(topRow_ + 1); break;
        case SB_PAGEUP: ScrollTo(topRow_ - VisibleRows()); break;
        case SB_PAGEDOWN: ScrollTo(topRow_ + VisibleRows()); break;
        case SB_THUMBTRACK:
        // nTrackPos, filled by GetScrollInfo with SIF_ALL, is the thumb's place while it is
        // dragged.
        case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
        case SB_TOP: ScrollTo(0); break;
        // ScrollTo clamps RowCount() to the top of the last full page.
        case SB_BOTTOM: ScrollTo(RowCount()); break;
        default: break;
        }
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(static_cast<WORD>(wParam));
        return 0;
    case WM_CHAR:
        // A printable character typed without Ctrl opens the editor with that character as its
        // text, replacing the cell's.
        if (wParam >= 32 && !ControlHeld() && currentRow_ >= 0) {
            // The character arrives as UTF-16; one with no Windows-1250 form is refused.
            const std::string typed = Narrow(WideString(1, static_cast<wchar_t>(wParam)));
            BeginEdit(&typed);
        }
        return 0;
    default:
        return TWindow::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace devudo
