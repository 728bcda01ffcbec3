/*
 * Builds the main window's child controls. TPanel windows of a registered class paint a solid
 * brush and forward their controls' notifications to the handler window, and TBannerPanel also
 * stretches a loaded bitmap over that colour. The factory functions create system controls through
 * CreateChild with the given font, scaling design places by ToScreen and Scaled, while labels are
 * sized by measuring their text. The log-box helpers show or hide a text box's horizontal bar by
 * comparing a measured line width with the box's formatting rectangle.
 */
#include "app/ui/Controls.h"

#include <cstring>
#include <vector>

#include "app/ui/Dpi.h"
#include "common/Errors.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kPanelClass = "TPanel";

// Creates a visible child of the named class with the id as its menu handle, then sets its font
// without redrawing; a failed creation throws Exception naming the class instead of returning
// null.
HWND CreateChild(const char* className, HWND parent, int id, const std::string& text, DWORD style,
                 ScreenPlace place, HFONT font, DWORD exStyle = 0) {
    HWND control = CreateWindowExW(exStyle, Widen(className).c_str(), Widen(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | style, place.x, place.y, place.width, place.height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (control == nullptr) throw Exception(std::string("Nie można utworzyć kontrolki ") + className);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Measures the text as DrawTextW lays it out in the font on a screen DC; DT_CALCRECT only sizes
// the rectangle, and DT_NOPREFIX counts '&' as a character, as SS_NOPREFIX on the label shows it.
SIZE MeasureText(HFONT font, const std::string& text) {
    WindowDC screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    RECT r = {0, 0, 0, 0};
    const WideString wide = Widen(text);
    DrawTextW(screen.Get(), wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

TPanel::TPanel(TWindow& handlerWindow, HWND parent, int id, ScreenPlace place, COLORREF color)
    : handlerWindow_(handlerWindow), brush_(CreateSolidBrush(color)) {
    RegisterWindowClass(kPanelClass, 0, nullptr);
    // WS_EX_CONTROLPARENT lets dialog navigation such as Tab reach the controls inside the panel.
    CreateHandle(WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.x, place.y,
                 place.width, place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void TPanel::BringToFront() {
    // SWP_SHOWWINDOW shows the panel too if it was hidden; the invalidation repaints it now that
    // it is on top.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TPanel::PaintBackground(HDC dc, const RECT& area) {
    FillRect(dc, &area, static_cast<HBRUSH>(brush_.Get()));
}

LRESULT TPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The background is painted here and 1 returned, so the system does not erase it again;
    // subclasses change only PaintBackground.
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(Handle(), &area);
        PaintBackground(reinterpret_cast<HDC>(wParam), area);
        return 1;
    }
    // Child controls send these to their parent, the panel; forwarding them lets the handler
    // window answer them, including the brush returned for the WM_CTLCOLOR messages.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageW(handlerWindow_.Handle(), message, wParam, lParam);
    default:
        return DefaultHandler(message, wParam, lParam);
    }
}

TBannerPanel::TBannerPanel(TWindow& handlerWindow, HWND parent, int id, ScreenPlace place)
    : TPanel(handlerWindow, parent, id, place, RGB(190, 227, 172)) {}

void TBannerPanel::LoadPicture(const std::string& bmpBytes) {
    const size_t fileHeaderSize = sizeof(BITMAPFILEHEADER);
    // The 'BM' signature and room for both headers are checked before any header is read.
    if (bmpBytes.size() < fileHeaderSize + sizeof(BITMAPINFOHEADER) || bmpBytes[0] != 'B' || bmpBytes[1] != 'M')
        throw Exception("Nieprawidłowy format mapy bitowej");
    BITMAPFILEHEADER fileHeader;
    std::memcpy(&fileHeader, bmpBytes.data(), fileHeaderSize);
    // Copied into an aligned buffer: the info header follows a 14-byte file header.
    std::vector<char> info(bmpBytes.begin() + fileHeaderSize, bmpBytes.end());
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    // Rejects an info header shorter than BITMAPINFOHEADER, pixel data starting inside the headers
    // or at or past the end, a non-positive width and a zero height; a negative height (a top-down
    // bitmap) passes.
    if (header->biSize < sizeof(BITMAPINFOHEADER) || fileHeader.bfOffBits < fileHeaderSize + header->biSize ||
        fileHeader.bfOffBits >= bmpBytes.size() || header->biWidth <= 0 || header->biHeight == 0)
        throw Exception("Nieprawidłowy format mapy bitowej");
    // bfOffBits counts from the file's start while info starts after the 14-byte file header; e.g.
    // bfOffBits 54 gives offset 40 in info, just past a 40-byte info header.
    const char* bits = info.data() + (fileHeader.bfOffBits - fileHeaderSize);
    // The same header serves as the bitmap's format and as the BITMAPINFO describing the bits, so
    // any colour table right after it is read from there.
    HBITMAP bitmap = CreateDIBitmap(WindowDC(nullptr).Get(), header, CBM_INIT, bits,
                                    reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    if (bitmap == nullptr) throw Exception("Nieprawidłowy format mapy bitowej");
    picture_.Reset(bitmap);
    pictureWidth_ = header->biWidth;
    // The height is kept positive so StretchBlt copies all source rows of a top-down bitmap too.
    pictureHeight_ = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TBannerPanel::PaintBackground(HDC dc, const RECT& area) {
    TPanel::PaintBackground(dc, area);
    if (!picture_.Valid()) return;
    // The picture goes into a memory DC compatible with the target and is stretched from (0, 0) to
    // the area's right and bottom; COLORONCOLOR drops rows and columns instead of blending them.
    UniqueMemoryDC memory(CreateCompatibleDC(dc));
    SelectedObject selected(memory.Get(), picture_.Get());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, area.right, area.bottom, memory.Get(), 0, 0, pictureWidth_, pictureHeight_, SRCCOPY);
}

LRESULT TBannerPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        // The title label is transparent over the colour and the picture.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    return TPanel::HandleMessage(message, wParam, lParam);
}

ScreenPlace ToScreen(ControlPlace place) {
    // Each of the four values is scaled on its own by Scaled.
    return ScreenPlace{Scaled(place.x), Scaled(place.y), Scaled(place.width), Scaled(place.height)};
}

HWND CreateLabel(HWND parent, int id, const std::string& text, int x, int y, HFONT font) {
    // Only the position is scaled; the measured text size is already in screen pixels.
    SIZE size = MeasureText(font, text);
    return CreateChild("STATIC", parent, id, text, SS_LEFT | SS_NOPREFIX, {Scaled(x), Scaled(y), size.cx, size.cy},
                       font);
}

HWND CreateButtonInPixels(HWND parent, int id, const std::string& caption, ScreenPlace place, HFONT font,
                          bool tabStop) {
    // With tabStop false the button is left out of Tab navigation.
    return CreateChild("BUTTON", parent, id, caption, BS_PUSHBUTTON | (tabStop ? WS_TABSTOP : 0), place, font);
}

HWND CreateCheckBox(HWND parent, int id, const std::string& caption, ControlPlace place, HFONT font) {
    // BS_AUTOCHECKBOX lets the box toggle its own mark on a click.
    return CreateChild("BUTTON", parent, id, caption, BS_AUTOCHECKBOX | WS_TABSTOP, ToScreen(place), font);
}

HWND CreateEditInPixels(HWND parent, int id, ScreenPlace place, HFONT font, DWORD extraStyle) {
    // WS_EX_CLIENTEDGE gives the sunken border; ES_AUTOHSCROLL lets the text run past the right
    // edge.
    return CreateChild("EDIT", parent, id, "", ES_AUTOHSCROLL | WS_TABSTOP | extraStyle, place, font,
                       WS_EX_CLIENTEDGE);
}

HWND CreateMemo(HWND parent, int id, ControlPlace place, HFONT font, DWORD extraStyle) {
    return CreateChild("EDIT", parent, id, "", ES_MULTILINE | WS_TABSTOP | extraStyle, ToScreen(place), font,
                       WS_EX_CLIENTEDGE);
}

HWND CreateLogBox(HWND parent, int id, ControlPlace place, HFONT font, bool vertical) {
    // Made with the horizontal bar so that the box keeps its range as text
    // comes, and hidden at once: no line is wider yet.
    HWND box = CreateMemo(parent, id, place, font,
                          ES_READONLY | WS_HSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | (vertical ? WS_VSCROLL : 0));
    FitHorizontalScrollBar(box, 0);
    return box;
}

// The text's width in pixels in the control's current font (from WM_GETFONT) on the control's own
// DC; the height is dropped.
int TextWidthIn(HWND control, const std::string& text) {
    WindowDC dc(control);
    SelectedObject selected(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const WideString wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

void FitHorizontalScrollBar(HWND box, int widestLine) {
    RECT format{};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // EM_GETRECT gives the area text is drawn in, so the bar is wanted only when the widest line
    // is wider; e.g. a 300-pixel line in a 280-pixel rectangle wants it.
    const bool wanted = widestLine > format.right - format.left;
    // The box may show the bar again of itself as its text changes.
    if (wanted != ((GetWindowLongW(box, GWL_STYLE) & WS_HSCROLL) != 0)) ShowScrollBar(box, SB_HORZ, wanted);
}

std::string GetControlText(HWND control) {
    // Read as UTF-16 with room for the terminator, then trimmed to the count actually copied (0 on
    // failure) before conversion to narrow text.
    int length = GetWindowTextLengthW(control);
    WideString text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(control, &text[0], length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return Narrow(text);
}

void SetControlText(HWND control, const std::string& text) { SetWindowTextW(control, Widen(text).c_str()); }

// Only BST_CHECKED counts; an indeterminate box reads as unchecked.
bool IsChecked(HWND checkBox) { return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND checkBox, bool checked) {
    SendMessageW(checkBox, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace devudo
