/*
 * Runs the designer's main window inside the test process and answers the browse-for-folder dialog
 * it opens. DesignerWindow copies the built program into its scratch folder, builds and shows
 * TForm1 over that copy and pumps messages. Its destructor tears the form down and drops the
 * WM_QUIT that closing leaves. FolderBrowseAnswer wraps a WindowWatcher that cancels or selects a
 * folder and keeps its results in atomic flags, which Join reads. BrowseForFolderWith repeats the
 * click and answer up to three times, and the free helpers read the window's state as a test
 * checks it.
 */
#include "support/DesignerTestSupport.h"

#include <commctrl.h>
#include <shlobj.h>

#include "app/ControlIds.h"
#include "app/startup/SafeLibraries.h"
#include "shell/WideText.h"

namespace devudo::test {

namespace {

// The UI libraries are loaded on the first call only; later calls return at once.
void LoadLibrariesOnce() {
    static bool loaded = false;
    if (loaded) return;
    LoadUiLibraries();
    loaded = true;
}

HWND BrowseTree(HWND dialog) { return FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr); }

// Text of the tree's caret (selected) item, cut to MAX_PATH characters; empty when nothing is
// selected or the item cannot be read.
WideString SelectedTreeText(HWND dialog) {
    wchar_t text[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(BrowseTree(dialog), TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (item.hItem == nullptr || !SendMessageW(BrowseTree(dialog), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return L"";
    return text;
}

}  // namespace

FolderBrowseAnswer::FolderBrowseAnswer(const std::string& folder)
    : FolderBrowseAnswer(folder.empty() ? WideString() : Widen(folder)) {}

FolderBrowseAnswer::FolderBrowseAnswer(const WideString& folder)
    : folderGiven_(!folder.empty()),
      watcher_(
          "#32770",
          [](HWND dialog) {
              HWND tree = BrowseTree(dialog);
              // A dialog whose tree holds no item yet is not taken, so the handler below runs only
              // once the tree has been filled.
              return tree != nullptr && SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 0;
          },
          [this, folder](HWND dialog) {
              // titled_ is set when any direct child carries the designer's title line, and Join
              // needs it.
              for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
                  if (WindowText(child) == "Wskaż folder") titled_ = true;
              if (folder.empty()) {
                  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                  return;
              }
              // The dialog may fill its tree again after it shows: the folder
              // is selected until the tree shows it selected.
              const WideString name = folder.substr(folder.rfind(L'\\') + 1);
              // name is the last path part: for C:\a\b it is b; with no backslash, rfind gives
              // npos, the +1 wraps to 0 and the whole string is kept.
              for (int i = 0; i < 100 && !selected_; ++i) {  // up to 10 s: a loaded machine fills the tree slowly
                  SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
                  selected_ = SelectedTreeText(dialog) == name;
                  if (!selected_) Sleep(100);
              }
              // OK only once the tree showed the folder selected; otherwise Cancel, so a wrong
              // folder is never taken.
              PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(selected_ ? IDOK : IDCANCEL, BN_CLICKED), 0);
          }) {}

bool FolderBrowseAnswer::Join() { return watcher_.Join() && titled_ && (selected_ || !folderGiven_); }

bool BrowseForFolderWith(HWND button, const WideString& folder) {
    // Each attempt makes a fresh answer before the click, so its watcher is standing when the
    // dialog opens.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FolderBrowseAnswer answer(folder);
        SendMessageW(button, BM_CLICK, 0, 0);
        if (answer.Join()) return true;
    }
    return false;
}

DesignerWindow::DesignerWindow(std::vector<std::string> arguments, const std::string& programName)
    : program_(folder_.Path() + programName) {
    LoadLibrariesOnce();
    DropQuitMessage();
    MakeProgramCopy(program_, "");
    form_ = std::make_unique<TForm1>(program_, std::move(arguments));
    form_->Show(SW_SHOWNORMAL);
    PumpMessages();
}

DesignerWindow::~DesignerWindow() {
    // The form goes first, and the pumped messages let its closing finish before the quit message
    // is dropped.
    form_.reset();
    PumpMessages();
    DropQuitMessage();
    // A file dialog leaves the current folder where it was last; the scratch
    // folder can only go when it is not the current one.
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    SetCurrentDirectoryW(temp);
}

void DesignerWindow::ClickTab(int index) {
    HWND tabs = Control(IDC_PAGECONTROL1);
    RECT tab = {};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    // Centre of the tab in the control's client coordinates: a rect of 10..70 by 2..22 gives the
    // point (40, 12).
    LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(tabs, WM_LBUTTONUP, 0, point);
    PumpMessages();
}

int DesignerWindow::VisiblePage() const {
    const int pages[] = {IDC_TSSTART, IDC_TSLIC, IDC_TSFILES, IDC_TSRG, IDC_TSKOMEND, IDC_TSEND};
    int visible = -1;
    for (int i = 0; i < 6; ++i) {
        if (!IsWindowVisible(Control(pages[i]))) continue;
        if (visible >= 0) return -1;
        visible = i;
    }
    return visible;
}

std::vector<std::string> FileEntries(HWND listBox) {
    std::vector<std::string> entries;
    LRESULT count = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[1024] = {};
        SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        // Item data other than zero counts as marked.
        bool marked = SendMessageW(listBox, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 0;
        entries.push_back(NarrowForDisplay(text) + (marked ? "|1" : "|0"));
    }
    return entries;
}

COLORREF BannerPixel(HWND form) {
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Read from the strip's own device context, not the screen's: a file dialog
    // that has just closed over the form can leave the screen unrepainted for a
    // moment, while the window's own surface already holds the picture.
    HWND strip = FindControl(form, IDC_PANEL1);
    HDC dc = GetDC(strip);
    COLORREF pixel = GetPixel(dc, 3, 3);
    ReleaseDC(strip, dc);
    return pixel;
}

void DropQuitMessage() {
    MSG message;
    // Filters on WM_QUIT alone and loops, so every queued quit message goes and other messages
    // stay.
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void SetText(DesignerWindow& designer, int id, const std::string& text) {
    SendMessageW(designer.Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

}  // namespace devudo::test
