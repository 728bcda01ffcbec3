#include "support/DesignerTestSupport.h"

#include <commctrl.h>

#include "app/ControlIds.h"
#include "app/startup/SafeLibraries.h"
#include "dialogs/MessageForm.h"
#include "dialogs/TimedNotice.h"

namespace devudo::test {

namespace {

constexpr int kFileNameBox = 0x47C;  // cmb13: the name box of the explorer-style dialog
constexpr int kFileTypeBox = 0x470;  // cmb1: the file type box
constexpr int kMessageBoxText = 0xFFFF;

void LoadLibrariesOnce() {
    static bool loaded = false;
    if (loaded) return;
    LoadUiLibraries();
    loaded = true;
}

std::string ClassOf(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

HWND NameEdit(HWND dialog) {
    HWND box = GetDlgItem(dialog, kFileNameBox);
    if (box == nullptr) return nullptr;
    HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
    return edit != nullptr ? edit : box;
}

bool IsFileDialog(HWND window) { return GetDlgItem(window, kFileNameBox) != nullptr; }

struct WindowSearch {
    DWORD processId;
    const std::string* className;
    const std::function<bool(HWND)>* test;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) || ClassOf(window) != *search->className) return TRUE;
    if (*search->test && !(*search->test)(window)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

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
    form_.reset();
    PumpMessages();
    DropQuitMessage();
    // A file dialog leaves the current folder where it was last; the scratch
    // folder can only go when it is not the current one.
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);
}

void DesignerWindow::ClickTab(int index) {
    HWND tabs = Control(IDC_PAGECONTROL1);
    RECT tab = {};
    SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(tabs, WM_LBUTTONUP, 0, point);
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
    LRESULT count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[1024] = {};
        SendMessageA(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        bool marked = SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 0;
        entries.push_back(std::string(text) + (marked ? "|1" : "|0"));
    }
    return entries;
}

COLORREF BannerPixel(HWND form) {
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT strip;
    GetWindowRect(FindControl(form, IDC_PANEL1), &strip);
    HDC screen = GetDC(nullptr);
    COLORREF pixel = GetPixel(screen, strip.left + 3, strip.top + 3);
    ReleaseDC(nullptr, screen);
    return pixel;
}

HWND FindProcessWindow(DWORD processId, const std::string& className, const std::function<bool(HWND)>& test) {
    WindowSearch search{processId, &className, &test, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

WindowWatcher::WindowWatcher(std::string className, std::function<bool(HWND)> test, std::function<void(HWND)> act,
                             DWORD processId, DWORD timeoutMs)
    : thread_([this, className = std::move(className), test = std::move(test), act = std::move(act), processId,
               timeoutMs] {
          DWORD start = GetTickCount();
          HWND window = nullptr;
          while ((window = FindProcessWindow(processId, className, test)) == nullptr) {
              if (GetTickCount() - start > timeoutMs) return;
              Sleep(15);
          }
          seen_ = true;
          act(window);
      }) {}

WindowWatcher::~WindowWatcher() { Join(); }

bool WindowWatcher::Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
}

FileDialogAnswer::FileDialogAnswer(const std::string& typed, DWORD processId, Mode mode) {
    watcher_ = std::make_unique<WindowWatcher>(
        "#32770", IsFileDialog,
        [this, typed, processId, mode](HWND dialog) {
            Sleep(300);  // the dialog fills its boxes after it shows
            seen_.caption = WindowText(dialog);
            seen_.startName = ControlText(NameEdit(dialog));
            if (HWND types = GetDlgItem(dialog, kFileTypeBox)) seen_.filter = ControlText(types);
            if (mode == Mode::TypeOrCancel && typed.empty()) {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            if (mode == Mode::TypeOrCancel)
                SendMessageA(NameEdit(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            // The dialog closes, or first asks whether to replace the file.
            // The question is the dialog's own box; a box shown after the
            // dialog has gone belongs to the action that follows.
            for (int i = 0; i < 100 && IsWindow(dialog); ++i) {
                Sleep(30);
                HWND question = FindProcessWindow(processId, "#32770", [dialog](HWND w) {
                    return w != dialog && !IsFileDialog(w) && GetWindow(w, GW_OWNER) == dialog;
                });
                if (question != nullptr) {
                    seen_.overwriteQuestion = true;
                    PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
                    break;
                }
            }
        },
        processId);
}

const FileDialogSeen& FileDialogAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

MessageFormAnswer::MessageFormAnswer(int buttonId, DWORD processId) {
    watcher_ = std::make_unique<WindowWatcher>(
        TMessageForm::kClassName, nullptr,
        [this, buttonId](HWND form) {
            seen_.caption = WindowText(form);
            seen_.text = ControlText(GetDlgItem(form, kMessageControlId));
            PostMessageA(form, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(form, buttonId)));
        },
        processId);
}

const MessageSeen& MessageFormAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

ErrorBoxAnswer::ErrorBoxAnswer(DWORD processId, DWORD timeoutMs) {
    watcher_ = std::make_unique<WindowWatcher>(
        "#32770",
        // A box with its text and OK alone: not a file dialog, not a question.
        [](HWND w) {
            return !IsFileDialog(w) && GetDlgItem(w, kMessageBoxText) != nullptr && GetDlgItem(w, IDYES) == nullptr &&
                   GetDlgItem(w, IDOK) != nullptr;
        },
        [this](HWND box) {
            seen_.caption = WindowText(box);
            seen_.text = ControlText(GetDlgItem(box, kMessageBoxText));
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        processId, timeoutMs);
}

const MessageSeen& ErrorBoxAnswer::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

NoticeWatcher::NoticeWatcher(DWORD processId, DWORD timeoutMs) {
    watcher_ = std::make_unique<WindowWatcher>(kTimedNoticeClassName, nullptr, [](HWND) {}, processId, timeoutMs);
}

const MessageSeen& NoticeWatcher::Join() {
    seen_.seen = watcher_->Join();
    return seen_;
}

void DropQuitMessage() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace devudo::test
