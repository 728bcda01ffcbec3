// The message dialogs shown modally on real windows and answered the way a
// user answers them: keys, clicks and the close box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/ui/Application.h"
#include "common/Errors.h"
#include "dialogs/MessageForm.h"
#include "dialogs/mojeDialog.h"
#include "support/DialogScript.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

const std::string kDivider = std::string(27, '-') + "\r\n";

// What the script saw of a dialog while it was up.
struct SeenDialog {
    // seen stays false when the script never found the dialog, so each test asserts it before
    // trusting any other field.
    bool seen = false;
    std::string caption;
    // Observe fills these in left-to-right order by each button's screen rectangle, whatever order
    // the buttons were created in.
    std::vector<std::string> buttons;  // left to right
    // The text of the control that had the focus, or "(no focus)" when the script reported none.
    std::string focused;
    // Stays null when the dialog has no image control, as with the custom kind that
    // EachButtonReturnsItsModalResult checks.
    HICON icon = nullptr;
    // Starts true and stays true when Observe is given no owner, so a missing owner never reads as
    // disabled.
    bool ownerEnabled = true;
};

// EnumChildWindows callback. param must point to a std::vector<HWND>, and every child whose window
// class is "Button" (case-insensitive) is appended to it. Returning TRUE keeps the enumeration
// going, so every child is visited.
BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Button") == 0) reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

// Takes one snapshot of a dialog from the script's side: caption, button texts, focus, icon and
// whether the owner is enabled. Run may call it several times and keeps only the last result.
SeenDialog Observe(DialogScript& script, HWND dialog, HWND owner) {
    SeenDialog seen;
    seen.seen = true;
    seen.caption = WindowText(dialog);
    std::vector<HWND> buttons;
    EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&buttons));
    // std::sort is not stable, so two buttons with the same left edge would come out in either
    // order.
    std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    for (HWND button : buttons) seen.buttons.push_back(WindowText(button));
    // The focus is asked of the script, not read on this thread.
    HWND focus = script.FocusedControl();
    seen.focused = focus != nullptr ? WindowText(focus) : "(no focus)";
    // The icon is read only if a child with kImageControlId exists; otherwise seen.icon keeps its
    // null default.
    if (HWND image = GetDlgItem(dialog, kImageControlId))
        seen.icon = reinterpret_cast<HICON>(SendMessageA(image, STM_GETICON, 0, 0));
    // This is read while the modal dialog is still up. ConfirmAnswers expects false here and
    // expects the owner to be enabled again after the dialog closes.
    seen.ownerEnabled = owner == nullptr || IsWindowEnabled(owner);
    return seen;
}

using Answer = std::function<void(DialogScript&, HWND)>;

// The keys are copied into a vector because the lambda outlives the initializer_list's backing
// array. The keys are pressed in order, so {VK_TAB, VK_RETURN} first moves the focus off "&Tak"
// and then presses the button that now has it.
Answer Keys(std::initializer_list<WORD> keys) {
    std::vector<WORD> list(keys);
    return [list](DialogScript& script, HWND dialog) {
        for (WORD key : list) script.PressKey(dialog, key);
    };
}

// Posts SC_CLOSE as the title bar's close box would. PostMessageA does not wait for the dialog's
// thread to handle it.
Answer CloseBox() {
    return [](DialogScript&, HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// Clicks the button of the given kind, found by the control id that ButtonControlId gives for that
// kind.
Answer Click(ButtonKind kind) {
    return [kind](DialogScript&, HWND dialog) { PostMessageA(GetDlgItem(dialog, ButtonControlId(kind)), BM_CLICK, 0, 0); };
}

// A visible main window, so that the dialogs have an owner to disable. The
// dialogs need the foreground and some tests the clipboard: one test at a time.
class MessageDialog : public ::testing::Test {
protected:
    // The class is registered again before every test without checking the result; CreateWindowExA
    // still finds the class that is already registered. ASSERT_NE stops the test if the window
    // could not be made.
    void SetUp() override {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "DialogTestMain";
        RegisterClassA(&windowClass);
        main_ = CreateWindowExA(0, "DialogTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(main_, nullptr);
        // main_ becomes the application's main window, and the tests expect it to be disabled
        // while a dialog is up.
        Application().SetMainWindow(main_);
    }
    // The main window is unset before it is destroyed, so Application never holds a destroyed
    // handle.
    void TearDown() override {
        Application().SetMainWindow(nullptr);
        DestroyWindow(main_);
    }

    // Runs show on this thread while answer handles the dialog from the script.
    template <typename Show>
    SeenDialog Run(Show show, Answer answer) {
        // The script writes seen while show() blocks in the modal dialog. The test reads it only
        // after Join, once the script is done.
        SeenDialog seen;
        DialogScript script([&](DialogScript& s) {
            HWND dialog = s.WaitForWindow(TMessageForm::kClassName);
            // If no dialog of the form's class turns up, seen.seen stays false and the answer is
            // never run.
            if (dialog == nullptr) return;
            // What has the focus is only known while the dialog is in front.
            for (int attempt = 0; attempt < 5; ++attempt) {
                s.BringToFront(dialog);
                seen = Observe(s, dialog, main_);
                if (GetForegroundWindow() == dialog) break;
            }
            // The answer runs only after the snapshot, so the snapshot shows the dialog's first
            // state, for example the focus on the default button before any Tab.
            answer(s, dialog);
        });
        show();
        script.Join();
        EXPECT_FALSE(script.LeftDialogOpen()) << "the answer did not close the dialog";
        return seen;
    }

    // Held for the whole test, so no other test takes the foreground or the clipboard meanwhile.
    DesktopLock desktop_;
    HWND main_ = nullptr;
};

TEST_F(MessageDialog, ConfirmAnswers) {
    struct Case {
        const char* name;
        Answer answer;
        bool expected;
    };
    // Enter presses the focused default "&Tak". Escape and the close box answer false. Tab moves
    // the focus to "&Nie" before Enter. "T" and "N" are the accelerators marked by "&" in the
    // captions.
    const Case cases[] = {
        {"Enter", Keys({VK_RETURN}), true},
        {"Escape", Keys({VK_ESCAPE}), false},
        {"close box", CloseBox(), false},
        {"Tab, Enter", Keys({VK_TAB, VK_RETURN}), false},
        {"accelerator T", Keys({'T'}), true},
        {"accelerator N", Keys({'N'}), false},
        {"click Nie", Click(ButtonKind::No), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // answer starts as the opposite of the expected value, so a Confirm that never assigned it
        // fails the check.
        bool answer = !c.expected;
        SeenDialog seen = Run([&] { answer = Confirm("Odinstalować program Próba ?"); }, c.answer);
        ASSERT_TRUE(seen.seen) << "no dialog appeared";
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(seen.caption, "Pytanie");
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Tak", "&Nie"}));
        EXPECT_EQ(seen.focused, "&Tak");
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_QUESTION));
        EXPECT_FALSE(seen.ownerEnabled) << "the main window stayed enabled under the modal dialog";
        EXPECT_TRUE(IsWindowEnabled(main_)) << "the main window was not enabled again";
    }
}

TEST_F(MessageDialog, ShowErrorShowsAWarningAndAbandonsTheCaller) {
    // Both keys close a dialog whose only button is OK, and both times ShowError must throw EAbort
    // instead of returning.
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
        bool after = false;
        SeenDialog seen = Run(
            [&] {
                EXPECT_THROW(
                    {
                        ShowError("Nie mogę utworzyć folderu C:\\Program Files\\Próba");
                        after = true;
                    },
                    EAbort);
            },
            Keys({key}));
        ASSERT_TRUE(seen.seen);
        // after would be set only if ShowError returned normally.
        EXPECT_FALSE(after) << "ShowError returned";
        EXPECT_EQ(seen.caption, "Uwaga");
        EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_EXCLAMATION));
    }
}

TEST_F(MessageDialog, ShowInfoIsClosedByEnterAndEscapeWithOk) {
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
        int result = -1;
        SeenDialog seen = Run([&] { result = ShowInfo("Nie mogę usunąć pliku: a.txt"); }, Keys({key}));
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(seen.caption, "Informacja");
        EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_ASTERISK));
    }
}

// Help is left out of the cases because clicking it does not close the dialog (see the next test).
// With the custom kind, the caption is the application title and there is no icon.
TEST_F(MessageDialog, EachButtonReturnsItsModalResult) {
    const MessageButtons all = {ButtonKind::Yes,   ButtonKind::No,     ButtonKind::OK,      ButtonKind::Cancel,
                                ButtonKind::Abort, ButtonKind::Retry,  ButtonKind::Ignore,  ButtonKind::All,
                                ButtonKind::NoToAll, ButtonKind::YesToAll, ButtonKind::Help};
    const std::pair<ButtonKind, int> cases[] = {
        {ButtonKind::Yes, 6},    {ButtonKind::No, 7},    {ButtonKind::OK, 1},      {ButtonKind::Cancel, 2},
        {ButtonKind::Abort, 3},  {ButtonKind::Retry, 4}, {ButtonKind::Ignore, 5},  {ButtonKind::All, 8},
        {ButtonKind::NoToAll, 9}, {ButtonKind::YesToAll, 10},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(ButtonComponentName(kind));
        int result = -1;
        SeenDialog seen = Run([&] { result = ShowMessageDialog("Wybierz", MessageKind::custom, all, 0); },
                              Click(kind));
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(seen.caption, Application().Title());
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Tak", "&Nie", "OK", "Anuluj", "&Zaniechaj", "Po&nów",
                                                          "Z&ignoruj", "&Wszystko", "Ni&e wszystko",
                                                          "Tak w&szystko", "&Pomoc"}));
        EXPECT_EQ(seen.icon, nullptr);
    }
}

// Help is clicked with SendMessageA, which waits until the click is handled, so Escape comes after
// it. Escape finds no Cancel button, and the dialog stays. Two Tabs wrap from Help to Abort and
// then to Ignore, and Enter presses Ignore.
TEST_F(MessageDialog, HelpAndKeysWithoutAButtonLeaveTheDialogOpen) {
    // Help asks for help and stays; Escape has no cancel button to press here.
    bool stayedOpen = false;
    int result = -1;
    SeenDialog seen = Run(
        [&] {
            result = ShowMessageDialog("Trzy przyciski", MessageKind::error,
                                       {ButtonKind::Abort, ButtonKind::Ignore, ButtonKind::Help}, 0);
        },
        [&](DialogScript& script, HWND dialog) {
            // The click leaves the focus on Help.
            SendMessageA(GetDlgItem(dialog, ButtonControlId(ButtonKind::Help)), BM_CLICK, 0, 0);
            script.PressKey(dialog, VK_ESCAPE);
            // Read after Escape and before the Tabs, while the dialog should still be up.
            stayedOpen = IsWindowVisible(dialog) != FALSE;
            script.PressKey(dialog, VK_TAB);  // from Help round to Abort
            script.PressKey(dialog, VK_TAB);  // and on to Ignore
            script.PressKey(dialog, VK_RETURN);
        });
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(seen.caption, "Błąd");
    EXPECT_EQ(seen.focused, "&Zaniechaj");  // no default button: the first one has the focus
    EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_HAND));
    EXPECT_EQ(result, mrIgnore);
}

// A coordinate of 0 or more is used as it is; -1 centres the dialog on that axis. For example, a
// 229-pixel-wide dialog on a 1024-pixel screen gets left (1024 - 229) / 2 = 397.
TEST_F(MessageDialog, GivenEdgesPlaceTheDialog) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x, y;
    };
    for (const Case& c : {Case{10, 20}, Case{10, -1}, Case{-1, 30}, Case{-1, -1}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        RECT r = {};
        Run([&] { ShowMessageForm("Gdzie?", MessageKind::information, {ButtonKind::OK}, 0, c.x, c.y, ""); },
            [&](DialogScript&, HWND dialog) {
                // The rectangle is read while the dialog is up, and the close box then ends it.
                GetWindowRect(dialog, &r);
                PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            });
        const int width = r.right - r.left, height = r.bottom - r.top;
        EXPECT_EQ(r.left, c.x >= 0 ? c.x : (screenWidth - width) / 2);
        EXPECT_EQ(r.top, c.y >= 0 ? c.y : (screenHeight - height) / 2);
    }
}

TEST_F(MessageDialog, CtrlCCopiesTheWholeDialog) {
    // The clipboard is seeded with known text first, so a real copy shows up as a change.
    SetClipboardText("przed");
    bool copied = false;
    bool answer = true;
    SeenDialog seen = Run([&] { answer = Confirm("Anulować instalację ?"); },
                          [&](DialogScript& script, HWND dialog) {
                              SaveScreenshot(dialog, "confirm-dialog");
                              // The clipboard sequence number changes on every write. It is used
                              // as the baseline, and the loop polls it every 20 ms for up to 2000
                              // ms after each press.
                              DWORD sequence = GetClipboardSequenceNumber();
                              // The held Ctrl is emulated on the dialog's thread and
                              // once in a while does not take: a second press copies
                              // the same text.
                              for (int press = 0; press < 3 && !copied; ++press) {
                                  script.PressKey(dialog, 'C', {VK_CONTROL});
                                  DWORD start = GetTickCount();
                                  while (!(copied = GetClipboardSequenceNumber() != sequence) &&
                                         GetTickCount() - start < 2000)
                                      Sleep(20);
                              }
                              // Escape must answer false. If Ctrl+C had closed the dialog already,
                              // answer would stay true and the check below would fail.
                              script.PressKey(dialog, VK_ESCAPE);
                          });
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(copied);
    EXPECT_FALSE(answer) << "Ctrl+C must not close the dialog";
    // The copied text is a divider, the caption, a divider, the message, a divider, then the
    // captions without "&", each followed by three spaces, and a last divider.
    EXPECT_EQ(ClipboardText(), kDivider + "Pytanie\r\n" + kDivider + "Anulować instalację ?\r\n" + kDivider +
                                   "Tak   Nie   \r\n" + kDivider);
}

TEST_F(MessageDialog, OtherKeysWithCCopyNothing) {
    SetClipboardText("przed");
    // The four combinations are Ctrl+Shift, no modifier, Shift, and Ctrl+Alt; none of them may
    // copy.
    const std::vector<std::initializer_list<WORD>> combinations = {
        {VK_CONTROL, VK_SHIFT}, {}, {VK_SHIFT}, {VK_CONTROL, VK_MENU}};
    std::vector<bool> held(combinations.size(), false);
    bool ctrlCopied = false;
    std::string afterOthers;
    // Confirm's result is ignored here; only the clipboard matters.
    SeenDialog seen = Run([&] { Confirm("Skojarzyć pliki .LC z programem ?"); },
                          [&](DialogScript& script, HWND dialog) {
                              // Each key counts only when its modifiers were
                              // really down while the dialog handled it.
                              for (size_t k = 0; k < combinations.size(); ++k)
                                  for (int press = 0; press < 3 && !held[k]; ++press)
                                      held[k] = script.PressKey(dialog, 'C', combinations[k]);
                              // Read before the Ctrl press below, so it shows only what the other
                              // combinations did.
                              afterOthers = ClipboardText();
                              // Ctrl alone still copies: the dialog was listening.
                              const DWORD sequence = GetClipboardSequenceNumber();
                              for (int press = 0; press < 3 && !ctrlCopied; ++press) {
                                  script.PressKey(dialog, 'C', {VK_CONTROL});
                                  ctrlCopied = WaitUntil([&] { return GetClipboardSequenceNumber() != sequence; }, 2000);
                              }
                              script.PressKey(dialog, VK_ESCAPE);
                          });
    ASSERT_TRUE(seen.seen);
    for (size_t k = 0; k < combinations.size(); ++k) EXPECT_TRUE(held[k]) << "combination " << k << " never held";
    EXPECT_EQ(afterOthers, "przed");
    EXPECT_TRUE(ctrlCopied);
}

TEST_F(MessageDialog, BusyClipboardIsReportedAndTheDialogStays) {
    // The holder keeps the clipboard open for the whole test, so the dialog's copy cannot open it.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.Opened()) << "the holder could not take the clipboard";

    std::string errorText;
    bool stayedOpen = false;
    bool answer = true;
    SeenDialog seen = Run([&] { answer = Confirm("Anulować instalację ?"); },
                          [&](DialogScript& script, HWND dialog) {
                              HWND box = nullptr;
                              // Each Ctrl+C press waits up to 2000 ms for a standard dialog box
                              // (class "#32770") to appear, with at most three presses.
                              for (int press = 0; press < 3 && box == nullptr; ++press) {
                                  script.PressKey(dialog, 'C', {VK_CONTROL});
                                  box = script.WaitForWindow("#32770", 2000);
                              }
                              if (box == nullptr) return;
                              // The box's text is read from its child with id 0xFFFF before the
                              // box is dismissed with IDOK.
                              errorText = WindowText(GetDlgItem(box, 0xFFFF));
                              PostMessageA(box, WM_COMMAND, IDOK, 0);
                              // The script waits until the box is gone before checking the dialog,
                              // so stayedOpen reflects the dialog after the error box has closed.
                              script.WaitUntilGone(box);
                              stayedOpen = IsWindowVisible(dialog) != FALSE;
                              PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                          });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(errorText, "Cannot open clipboard");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace devudo::test
