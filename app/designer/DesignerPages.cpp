// The designer's pages inside Panel0: the page control, the six pages'
// controls, captions and hints, and the connection of their handlers.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/ControlIds.h"
#include "app/designer/DesignerPages.h"
#include "app/ui/Dpi.h"
#include "common/Errors.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

// A tab's index is its page's index, so this order must match the panels array in
// ShowDesignerPage.
const char* const kPageTitles[] = {"Start", "Licencja", "Pliki", "Rejestr", "Komendy", "Koniec"};
// Must equal the number of titles above and the six panels.
constexpr int kPageCount = 6;

// The small "---", "X" and "><" buttons: flat and outside the tab order.
HWND CreateSpeedButtonInPixels(HWND page, int id, const std::string& caption, ScreenPlace place, HFONT font) {
    HWND button = CreateButtonInPixels(page, id, caption, place, font, false);
    // The flat look is added after creation by adding BS_FLAT to the button's existing style.
    SetWindowLongW(button, GWL_STYLE, GetWindowLongW(button, GWL_STYLE) | BS_FLAT);
    return button;
}

HWND CreateSpeedButton(HWND page, int id, const std::string& caption, ControlPlace place, HFONT font) {
    // ToScreen turns the design place into the screen's pixels before the button is made.
    return CreateSpeedButtonInPixels(page, id, caption, ToScreen(place), font);
}

// A label of the given width whose lines wrap at blanks; its height is
// what the wrapped text needs.
HWND CreateWrappedLabel(HWND page, int id, const std::string& text, ControlPlace designPlace, HFONT font) {
    const ScreenPlace place = ToScreen(designPlace);
    const WideString wide = Widen(text);
    // The width is fixed and the height starts at zero. DT_CALCRECT with DT_WORDBREAK draws
    // nothing; it only sets bottom to the height the wrapped text takes.
    RECT area{0, 0, place.width, 0};
    {
        WindowDC dc(page);
        // The font is selected into the device context so that the text is measured as the label
        // will draw it. The block ends the selection and the DC before the window is created.
        SelectedObject selected(dc.Get(), font);
        DrawTextW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &area,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    // SS_NOPREFIX matches DT_NOPREFIX, so an "&" is drawn exactly as it was measured, and the
    // measured height fits.
    HWND label = CreateWindowExW(0, L"STATIC", wide.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, place.x,
                                 place.y, place.width, area.bottom, page,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    // FALSE asks for no immediate redraw when the font is set.
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

// A multi-line text box without a length limit.
HWND CreateCommandMemo(HWND page, int id, ControlPlace place, HFONT font, DWORD wrapStyle) {
    HWND memo = CreateMemo(page, id, place, font, WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | wrapStyle);
    // Zero raises the edit control's text limit to its maximum. Without it, the control's default
    // cap would stop typing in long command lists.
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    return memo;
}

// The tab control's own padding at 96 DPI, either side of a label.
constexpr int kTabPadding = 6;

}  // namespace

// Steps in order: the panel, the tab control, its tabs, six pages in its display area, their
// controls, the handlers, then page 0. Each step uses windows made by the ones before.
TDesignerPages::TDesignerPages(TPageFrame& frame) : frame_(frame) {
    Panel0 = frame_.CreatePage(IDC_PANEL0);
    HFONT font = frame_.FormFont();
    // WS_EX_CONTROLPARENT lets dialog navigation with Tab step into the pages' controls. The
    // control sits 4 design units inside the page on every side, hence the width and height less
    // 8.
    PageControl1 = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, Scaled(4),
                                   Scaled(4), Scaled(TPageFrame::kPageWidth - 8),
                                   Scaled(TPageFrame::kPageHeight - 8), Panel0->Handle(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGECONTROL1)),
                                   GetModuleHandleW(nullptr), nullptr);
    // The object is not left without the tab control that every later step uses.
    if (PageControl1 == nullptr) throw Exception("Nie można utworzyć zakładek projektanta");
    SendMessageW(PageControl1, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The room around a tab's label is in pixels: left at its default it
    // stays as wide at any DPI while the label grows.
    SendMessageW(PageControl1, TCM_SETPADDING, 0, MAKELPARAM(Scaled(kTabPadding), Scaled(kTabPadding / 2)));
    for (int i = 0; i < kPageCount; ++i) {
        WideString title = Widen(kPageTitles[i]);
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        // pszText points into title's buffer, which still exists while the synchronous
        // SendMessageW inserts the tab.
        item.pszText = &title[0];
        SendMessageW(PageControl1, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT area;
    GetClientRect(PageControl1, &area);
    // With FALSE, TCM_ADJUSTRECT shrinks the client rectangle to the display area below the tab
    // row. It runs after the tabs are inserted, so the row's height is known. The panels are
    // children of PageControl1, so the rectangle is already in their parent's coordinates.
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // All six panels cover the same area. ShowDesignerPage keeps just one visible.
    auto makePage = [&](int id) {
        return frame_.CreatePanel(PageControl1, id,
                                  ScreenPlace{area.left, area.top, area.right - area.left, area.bottom - area.top});
    };
    TSStart = makePage(IDC_TSSTART);
    TSLic = makePage(IDC_TSLIC);
    TSFiles = makePage(IDC_TSFILES);
    TSrg = makePage(IDC_TSRG);
    TSKomend = makePage(IDC_TSKOMEND);
    TSEnd = makePage(IDC_TSEND);

    // The controls must exist before ConnectHandlers registers handlers on their windows.
    // ShowDesignerPage(0) comes last to hide the other five pages.
    CreateStartPage();
    CreateLicencePage();
    CreateFilesPage();
    CreateRegistryPage();
    CreateCommandsPage();
    CreateEndPage();
    ConnectHandlers();
    ShowDesignerPage(0);
}

void TDesignerPages::CreateStartPage() {
    HWND page = TSStart->Handle();
    HFONT font = frame_.FormFont();
    // Places are in design units at 96 DPI: left, top, width, height.
    SBLoad = CreateButton(page, IDC_SBLOAD, "Wczytaj definicje", {12, 12, 121, 25}, font);
    frame_.AddHint(SBLoad, "Otwórz ...");
    SBLoadAdd = CreateButton(page, IDC_SBLOADADD, "Dołącz następne", {141, 12, 121, 25}, font);
    frame_.AddHint(SBLoadAdd, "Pliki i wpisy do rejestru");
    SBAssoc = CreateSpeedButton(page, IDC_SBASSOC, "><", {472, 12, 23, 22}, font);
    frame_.AddHint(SBAssoc, "Skojarz pliki .LC z programem");
    CreateLabel(page, IDC_LTYTULCAPTION, "Tytuł", 12, 64, font);
    ETytul = CreateEdit(page, IDC_ETYTUL, {76, 60, 393, 21}, font);
    // This default title is set before ConnectHandlers hooks EN_CHANGE, so ShowTitleOnBanner does
    // not run for it. ConnectHandlers then records it as fieldsTitle_.
    SetControlText(ETytul, "Tarvelo Vostrel");
    CreateLabel(page, IDC_LBANERCAPTION, "Baner", 12, 96, font);
    // Read-only: the banner path changes only through the "---" button, which also loads the
    // picture.
    EBaner = CreateEdit(page, IDC_EBANER, {76, 92, 393, 21}, font, ES_READONLY);
    SBBaner = CreateSpeedButton(page, IDC_SBBANER, "---", {472, 91, 23, 22}, font);
    frame_.AddHint(SBBaner, "Wskaż baner ...");
    // Kept as registry lines of the product's own entry in the list of
    // installed programs: package managers match a product by them.
    CreateLabel(page, IDC_LWERSJACAPTION, "Wersja", 12, 128, font);
    EWersja = CreateEdit(page, IDC_EWERSJA, {76, 124, 121, 21}, font);
    frame_.AddHint(EWersja, "DisplayVersion w spisie zainstalowanych programów");
    CreateLabel(page, IDC_LWYDAWCACAPTION, "Wydawca", 12, 160, font);
    EWydawca = CreateEdit(page, IDC_EWYDAWCA, {76, 156, 393, 21}, font);
    frame_.AddHint(EWydawca, "Publisher w spisie zainstalowanych programów");
}

void TDesignerPages::CreateLicencePage() {
    HWND page = TSLic->Handle();
    HFONT font = frame_.FormFont();
    CreateLabel(page, IDC_LLICCAPTION, "Licencja", 12, 20, font);
    // Read-only like the banner: the path is set through the button.
    ELic = CreateEdit(page, IDC_ELIC, {76, 16, 393, 21}, font, ES_READONLY);
    SBLic = CreateSpeedButton(page, IDC_SBLIC, "---", {472, 15, 23, 22}, font);
    frame_.AddHint(SBLic, "Wskaż plik licencji ...");
}

void TDesignerPages::CreateFilesPage() {
    HWND page = TSFiles->Handle();
    HFONT font = frame_.FormFont();
    CreateLabel(page, IDC_LFILESCAPTION,
                "Pliki\r\n- pierwszy plik do skrótu na pulpit\r\n- pliki zaznaczone do menu Start", 12, 6, font);
    // The two edits line up behind the wider of their captions.
    HWND rootCaption = CreateLabel(page, IDC_LMASTERROOTCAPTION, "Master root ", 224, 6, font);
    HWND shortcutCaption = CreateLabel(page, IDC_LESHCAPTION, "Nazwa skrótu na pulpicie", 224, 30, font);
    RECT rootArea, shortcutArea;
    GetClientRect(rootCaption, &rootArea);
    GetClientRect(shortcutCaption, &shortcutArea);
    // The captions are measured in the screen's pixels.
    int editLeft = Scaled(224) + std::max(rootArea.right, shortcutArea.right) + Scaled(6);
    // The right edge stays at design 495, so wider captions narrow the edits. At 96 DPI, with a
    // widest caption of 130 pixels, the edits start at 224 + 130 + 6 = 360 and are 135 wide.
    int editWidth = Scaled(495) - editLeft;
    EMasterRoot =
        CreateEditInPixels(page, IDC_EMASTERROOT, ScreenPlace{editLeft, Scaled(2), editWidth, Scaled(21)}, font);
    SetControlText(EMasterRoot, "Tarvelo\\Vostrel");
    Esh = CreateEditInPixels(page, IDC_ESH, ScreenPlace{editLeft, Scaled(26), editWidth, Scaled(21)}, font);
    SetControlText(Esh, "Vostrel");
    // Two ids are passed: one for the frame window and one for the list inside it.
    FileList = std::make_unique<TCheckListBox>(page, IDC_LBFILESFRAME, IDC_LBFILES, ControlPlace{12, 54, 457, 140},
                                               font);
    // The raw handle of the inner list box, kept beside the object that owns it.
    LBFiles = FileList->List();
    SBAddFile = CreateSpeedButton(page, IDC_SBADDFILE, "---", {472, 54, 23, 22}, font);
    frame_.AddHint(SBAddFile, "Dodaj plik ...");
    SBAddFolder = CreateSpeedButton(page, IDC_SBADDFOLDER, "---", {472, 80, 23, 22}, font);
    frame_.AddHint(SBAddFolder, "Dodaj folder ...");
}

// The second line of the caption is longer than the page is wide: the label
// wraps it, and the grid starts below it.
void TDesignerPages::CreateRegistryPage() {
    HWND page = TSrg->Handle();
    HFONT font = frame_.FormFont();
    // The zero height is replaced by the measured height of the wrapped text.
    HWND rgCaption = CreateWrappedLabel(page, IDC_LRGCAPTION,
                       "Wpisy do rejestru, gdzie:\r\n"
                       "<root> = <ProgramFiles>\\[MasterRoot]\\     przy czym  (<ProgramFiles> jest ustalane przy "
                       "instalacji)\r\n"
                       "<system32>=[Windows]\\system32",
                       {12, 2, 483, 0}, font);
    RECT captionArea, pageArea;
    GetClientRect(rgCaption, &captionArea);
    GetClientRect(page, &pageArea);
    // In the screen's pixels: the caption is measured, the scroll bar and
    // edges are the system's.
    int gridTop = Scaled(2) + captionArea.bottom + Scaled(4);
    // The grid's own width plus the system's vertical scroll bar and both edges gives the window's
    // outer width.
    int gridWidth = TValueListEditor::ScaledGridWidth() + GetSystemMetrics(SM_CXVSCROLL) +
                    2 * GetSystemMetrics(SM_CXEDGE);
    RegistryGrid = std::make_unique<TValueListEditor>(
        page, IDC_VLEREG, IDC_VLEREGEDITOR,
        ScreenPlace{Scaled(12), gridTop, gridWidth, pageArea.bottom - gridTop - Scaled(4)}, font);
    VLEreg = RegistryGrid->Handle();
    // Both buttons sit 4 scaled pixels right of the grid. The second is 26 below the first,
    // leaving a gap below the first's 22-pixel height.
    const int buttonLeft = Scaled(12) + gridWidth + Scaled(4);
    SBWczytajRG = CreateSpeedButtonInPixels(page, IDC_SBWCZYTAJRG, "---",
                                            ScreenPlace{buttonLeft, gridTop, Scaled(23), Scaled(22)}, font);
    frame_.AddHint(SBWczytajRG, "Otwórz spis wpisów rejestru ...");
    SBClearRG = CreateSpeedButtonInPixels(page, IDC_SBCLEARRG, "X",
                                          ScreenPlace{buttonLeft, gridTop + Scaled(26), Scaled(23), Scaled(22)}, font);
    frame_.AddHint(SBClearRG, "Wyczyść");
}

void TDesignerPages::CreateCommandsPage() {
    HWND page = TSKomend->Handle();
    HFONT font = frame_.FormFont();
    CreateLabel(page, IDC_LKOMENDCAPTION,
                "Komendy do uruchomienia (wg kolejności wpisów):\r\n"
                "komenda | plik | \"parametr\" \"parametr\"\r\n"
                "np: install | <root>usluga.exe | \"/silent\"",
                12, 4, font);
    // With ES_AUTOHSCROLL, command lines do not wrap and scroll sideways instead. The uninstall
    // memo, made without it, wraps its lines.
    MemoKomend = CreateCommandMemo(page, IDC_MEMOKOMEND, {12, 48, 483, 72}, font, ES_AUTOHSCROLL);
    CreateLabel(page, IDC_LDEINSTCAPTION, "Komendy deinstalatora:", 12, 126, font);
    MemoDeinst = CreateCommandMemo(page, IDC_MEMODEINST, {12, 142, 483, 54}, font, 0);
}

void TDesignerPages::CreateEndPage() {
    HWND page = TSEnd->Handle();
    HFONT font = frame_.FormFont();
    SBSave = CreateButton(page, IDC_SBSAVE, "Zapisz definicje", {12, 16, 121, 25}, font);
    frame_.AddHint(SBSave, "Zapisz ...");
    SBSaveToPayload = CreateButton(page, IDC_SBSAVETOPAYLOAD, "Utwórz instalkę", {12, 52, 121, 25}, font);
    frame_.AddHint(SBSaveToPayload, "Utwórz instalkę ...");
}

void TDesignerPages::ConnectHandlers() {
    frame_.OnNotify(PageControl1, TCN_SELCHANGE, [this](NMHDR*) -> LRESULT {
        // When TCN_SELCHANGE arrives, the tab control has already moved its selection.
        // ShowDesignerPage therefore finds the index equal and does not set it again.
        ShowDesignerPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
        return 0;
    });
    frame_.OnCommand(ETytul, EN_CHANGE, this, &TDesignerPages::ShowTitleOnBanner);
    // Read after the hook and before any edit, so fieldsTitle_ names the title under which the
    // grid's registration lines were made. RetitleRegistrationFields renames from it.
    fieldsTitle_ = GetControlText(ETytul);
    frame_.OnCommand(EWersja, EN_CHANGE, this, &TDesignerPages::RegistrationFieldChanged);
    // Both fields share one handler. showingFields_ keeps it from writing back while
    // ShowRegistrationFields fills them.
    frame_.OnCommand(EWydawca, EN_CHANGE, this, &TDesignerPages::RegistrationFieldChanged);
    frame_.OnClick(SBLoad, this, &TDesignerPages::OpenDefinition);
    frame_.OnClick(SBLoadAdd, this, &TDesignerPages::AddDefinition);
    frame_.OnClick(SBAssoc, this, &TDesignerPages::AssociateDefinitionFiles);
    frame_.OnClick(SBBaner, this, &TDesignerPages::ChooseBanner);
    frame_.OnClick(SBLic, this, &TDesignerPages::ChooseLicence);
    frame_.OnClick(SBAddFile, this, &TDesignerPages::AddFile);
    frame_.OnClick(SBAddFolder, this, &TDesignerPages::AddFolder);
    frame_.OnClick(SBWczytajRG, this, &TDesignerPages::OpenRegistryList);
    frame_.OnClick(SBClearRG, this, &TDesignerPages::ClearRegistryEntries);
    frame_.OnClick(SBSave, this, &TDesignerPages::SaveDefinition);
    frame_.OnClick(SBSaveToPayload, this, &TDesignerPages::BuildInstaller);
    // The check list box reports its events through these members rather than through the frame's
    // command routing.
    FileList->OnDblClick = [this] { ReplaceSelectedFile(); };
    FileList->OnKeyUp = [this](WORD key) { DeleteSelectedFileOnKey(key); };
    FileList->OnDragDrop = [this](int target) { MoveSelectedFileTo(target); };
}

void TDesignerPages::ShowDesignerPage(int index) {
    // The panels are gathered on each call in the same order as kPageTitles.
    TPanel* pages[kPageCount] = {TSStart.get(), TSLic.get(), TSFiles.get(), TSrg.get(), TSKomend.get(), TSEnd.get()};
    // Out-of-range indices are ignored, including -1 from TCM_GETCURSEL when no tab is selected.
    if (index < 0 || index >= kPageCount) return;
    if (SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(PageControl1, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    for (int i = 0; i < kPageCount; ++i) {
        // The other pages are hidden before the chosen one is shown, so two pages are never
        // visible together in the shared area.
        if (i != index) ShowWindow(pages[i]->Handle(), SW_HIDE);
    }
    // The grid may have changed the lines behind the fields.
    if (index == 0) ShowRegistrationFields();
    ShowWindow(pages[index]->Handle(), SW_SHOW);
}

}  // namespace devudo
