// The installer's pages: their controls, and what a package's head puts in them.
#include "app/installer/InstallerPages.h"

#include <commctrl.h>
#include <shlobj.h>

#include "app/ControlIds.h"
#include "app/installer/BackgroundPackageCheck.h"
#include "app/installer/InstallFolder.h"
#include "app/ui/Application.h"
#include "app/ui/Dpi.h"
#include "app/ui/RichEditText.h"
#include "common/BitmapCheck.h"
#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {

namespace {


// Makes the read-only, multiline licence box on a page. It uses the RichEdit20W class when that
// class is registered for this module, and falls back to EDIT otherwise. Place is given in
// unscaled units and scaled here. Failure throws, so the constructor never ends with a missing
// licence box.
HWND CreateRichEdit(HWND parent, int id, ControlPlace place, HFONT font) {
    // The rich-edit library is loaded at start-up; without it a plain text box
    // still shows the licence.
    WNDCLASSEXW info = {};
    // GetClassInfoExW needs cbSize set before the call; the rest of the structure is only filled
    // in by it.
    info.cbSize = sizeof(info);
    const wchar_t* className = GetClassInfoExW(GetModuleHandleW(nullptr), L"RichEdit20W", &info) ? L"RichEdit20W" : L"EDIT";
    HWND control = CreateWindowExW(WS_EX_CLIENTEDGE, className, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                       ES_AUTOVSCROLL,
                                   Scaled(place.x), Scaled(place.y), Scaled(place.width), Scaled(place.height),
                                   parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (control == nullptr) throw Exception("Nie można utworzyć pola licencji");
    // FALSE skips the immediate redraw; the box is drawn with the font when its page is shown.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

}  // namespace

// The three pages must exist before their controls are made, since each Create*Page takes its
// page's handle.
TInstallerPages::TInstallerPages(TPageFrame& frame) : frame_(frame) {
    // Stacked in this order: the licence page, made last, is in front.
    PanelInst = frame_.CreatePage(IDC_PANELINST);
    PanelKonf = frame_.CreatePage(IDC_PANELKONF);
    PanelLic = frame_.CreatePage(IDC_PANELLIC);
    CreateProgressPage();
    CreateConfigurationPage();
    CreateLicencePage();
    PanelLic->BringToFront();
    // Wiring comes last because OnClick binds to control handles, and all of them exist only after
    // the three Create*Page calls.
    ConnectHandlers();
}

TInstallerPages::~TInstallerPages() = default;

void TInstallerPages::CreateLicencePage() {
    HWND page = PanelLic->Handle();
    HFONT font = frame_.FormFont();
    Label1 = CreateLabel(page, IDC_LABEL1, "Licencja", 12, 12, font);
    RELic = CreateRichEdit(page, IDC_RELIC, {12, 32, 501, 113}, font);
    CBLic = CreateCheckBox(page, IDC_CBLIC, "Akceptuję", {12, 156, 97, 17}, font);
    BOK = CreateButton(page, IDC_BOK, "Dalej >>", TPageFrame::kMainButton, font);
    // "Dalej >>" starts disabled; UpdateNextButton enables it only while "Akceptuję" is ticked.
    EnableWindow(BOK, FALSE);
    BCancel = CreateButton(page, IDC_BCANCEL, "Anuluj", TPageFrame::kRightButton, font);
}

void TInstallerPages::CreateConfigurationPage() {
    HWND page = PanelKonf->Handle();
    HFONT font = frame_.FormFont();
    Label2 = CreateLabel(page, IDC_LABEL2, "Instaluj w", 12, 28, font);
    EFolder = CreateEdit(page, IDC_EFOLDER, {76, 20, 393, 21}, font);
    CBIkonaPulp = CreateCheckBox(page, IDC_CBIKONAPULP, "Utwórz ikonę na pulpicie", {12, 64, 165, 17}, font);
    // Ticked by default; StartInstaller later ticks or clears both shortcut boxes from the head's
    // ShortcutName.
    SetChecked(CBIkonaPulp, true);
    CBFoldStart = CreateCheckBox(page, IDC_CBFOLDSTART, "Utwórz folder w menu Start", {12, 100, 177, 17}, font);
    SetChecked(CBFoldStart, true);
    BOK2 = CreateButton(page, IDC_BOK2, "Instaluj", TPageFrame::kMainButton, font);
    BCancel2 = CreateButton(page, IDC_BCANCEL2, "Anuluj", TPageFrame::kRightButton, font);
    BWstecz2 = CreateButton(page, IDC_BWSTECZ2, "<< Wstecz", {236, 176, 75, 25}, font);
    SpeedButton1 = CreateButton(page, IDC_SPEEDBUTTON1, "---", {480, 20, 23, 22}, font, false);
    // BS_FLAT is ORed into the existing style after creation, so the other style bits are kept.
    SetWindowLongW(SpeedButton1, GWL_STYLE, GetWindowLongW(SpeedButton1, GWL_STYLE) | BS_FLAT);
    frame_.AddHint(SpeedButton1, "Wskaż folder ...");
}

void TInstallerPages::CreateProgressPage() {
    HWND page = PanelInst->Handle();
    HFONT font = frame_.FormFont();
    Label3 = CreateLabel(page, IDC_LABEL3, "Proces instalacji", 8, 8, font);
    BZak = CreateButton(page, IDC_BZAK, "Anuluj", TPageFrame::kRightButton, font);
    // No vertical scroll bar and no wrapping: the run scrolls the newest lines into view.
    memoInst = CreateLogBox(page, IDC_MEMOINST, {8, 28, 497, 133}, font, false);
    // On the buttons' row, left of "Anuluj" / "Zakończ", in line with their middle.
    const ScreenPlace bar = ToScreen({8, 180, 400, 17});
    ProgressInst = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, bar.x, bar.y, bar.width, bar.height,
                                   page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESSINST)),
                                   GetModuleHandleW(nullptr), nullptr);
    // The bar runs from 0 to kInstallProgressScale. ShowInstallProgress maps done/total onto it;
    // for example, 250 of 1000 bytes gives position 250.
    SendMessageW(ProgressInst, PBM_SETRANGE32, 0, kInstallProgressScale);
}

void TInstallerPages::ConnectHandlers() {
    frame_.OnClick(CBLic, this, &TInstallerPages::UpdateNextButton);
    frame_.OnClick(BOK, this, &TInstallerPages::ShowConfigurationPage);
    frame_.OnClick(BCancel, this, &TInstallerPages::AskToCancel);
    frame_.OnClick(BCancel2, this, &TInstallerPages::AskToCancel);
    frame_.OnClick(BWstecz2, this, &TInstallerPages::ShowLicencePage);
    frame_.OnClick(SpeedButton1, this, &TInstallerPages::ChooseFolder);
    frame_.OnClick(BOK2, this, &TInstallerPages::StartInstallation);
    frame_.OnClick(BZak, this, &TInstallerPages::CancelOrFinish);
}

// Besides the licence page, the folder box is filled from the current scope, so the user sees the
// proposal on reaching the configuration page.
void TInstallerPages::ShowFirstPage() {
    PanelLic->BringToFront();
    ProposeFolder();
}

// The box is overwritten each call, replacing whatever the user typed.
void TInstallerPages::ProposeFolder() {
    // A folder the program cannot name is proposed as none: the user chooses one.
    std::string proposed;
    try {
        proposed = ProposedInstallFolder(scope_);
    } catch (const EUnrepresentableText&) {
    }
    SetControlText(EFolder, proposed);
}

// Before StartInstaller this does nothing. Afterwards it switches the scope and re-proposes the
// folder for the user's own programs folder.
void TInstallerPages::InstallForCurrentUser() {
    if (!started_) return;
    scope_ = TInstallScope::CurrentUser;
    ProposeFolder();
}

// started_ is set first; InstallForCurrentUser and StartInstallation ignore calls until it is
// true.
void TInstallerPages::StartInstaller(const TInstallerHead& head, std::unique_ptr<TPayload> payload) {
    started_ = true;
    payload_ = std::move(payload);
    // Checked while the user reads the licence and chooses the folder.
    packageCheck_ = std::make_unique<TBackgroundPackageCheck>(frame_.ExePath(), payload_->PackageStart(),
                                                              payload_->PackageLength());
    frame_.SetBannerTitle(head.Title);
    Application().SetTitle("Devudo " + head.Title);
    SetControlText(frame_.Handle(), "Instalacja programu");
    // Kept as the head gives it; RunInstallation adds the trailing backslash before each run.
    masterRoot_ = head.MasterRoot;

    // A banner whose headers promise more than its bytes hold shows as none.
    if (!head.Banner.empty() && BitmapFits(head.Banner)) frame_.LoadBannerPicture(head.Banner);
    // The check below reads RELic back, so an empty head licence leaves the box empty and counts
    // as no licence.
    if (!head.Licence.empty()) StringToRichEdit(head.Licence, RELic);

    // A licence with nothing to read (blank lines, an empty RTF) is none.
    const std::string licenceText = RichEditPlainText(RELic);
    // Only blanks, tabs and line breaks, such as "\r\n \r\n", give npos, which makes noLicence
    // true.
    bool noLicence = licenceText.find_first_not_of(" \t\r\n") == std::string::npos;
    // With no licence the box is pre-ticked and greyed, so ShowConfigurationPage's check passes.
    // The configuration page comes to the front, and "<< Wstecz" is hidden because there is
    // nothing to go back to.
    SetChecked(CBLic, noLicence);
    EnableWindow(CBLic, !noLicence);
    if (noLicence) {
        PanelKonf->BringToFront();
        ShowWindow(BWstecz2, SW_HIDE);
    }

    // Both shortcut boxes are ticked and enabled only when the head names a shortcut; otherwise
    // they are cleared and greyed, so the run gets false for both.
    bool offered = !head.ShortcutName.empty();
    for (HWND box : {CBIkonaPulp, CBFoldStart}) {
        SetChecked(box, offered);
        EnableWindow(box, offered);
    }
}

}  // namespace devudo
