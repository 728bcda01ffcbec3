#pragma once
// The program's own message dialogs: every question, warning and notice shown
// to the user goes through here. A dialog is built at run time from the text,
// a kind (caption and icon) and a set of buttons, and answers with the modal
// result of the button that closed it.
#include <initializer_list>
#include <string>

namespace devudo {

enum class MessageKind { warning, error, information, confirmation, custom };

// In the order in which the buttons stand from left to right.
enum class ButtonKind { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };
constexpr int kButtonKindCount = 11;

// The platform's dialog result codes; the close box gives mrCancel, Help gives
// none (it does not close the dialog).
enum ModalResultCode {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

// A set of button kinds.
class MessageButtons {
public:
    constexpr MessageButtons() = default;
    constexpr MessageButtons(std::initializer_list<ButtonKind> kinds) {
        for (ButtonKind kind : kinds) bits_ |= Bit(kind);
    }
    constexpr bool Contains(ButtonKind kind) const { return (bits_ & Bit(kind)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr int Count() const {
        int count = 0;
        for (unsigned bits = bits_; bits != 0; bits &= bits - 1) ++count;
        return count;
    }

private:
    static constexpr unsigned Bit(ButtonKind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};

// The component name of a kind's button ("Yes", "NoToAll", ...).
const char* ButtonComponentName(ButtonKind kind);
// The modal result a click on a kind's button gives (Help: mrNone).
int ButtonModalResult(ButtonKind kind);
// Captions from the program's string table, loaded once for the process.
const std::string& ButtonCaption(ButtonKind kind);
// The window caption of a kind; the custom kind takes the application's title.
std::string KindCaption(MessageKind kind);

// Builds the dialog, shows it modally and frees it; returns the modal result.
// x >= 0 sets the left edge, y >= 0 the top edge; otherwise the dialog stays
// centred on the screen.
int ShowMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext, int x, int y,
                    const std::string& helpFile);
int ShowMessageDialog(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext);

// A warning box with OK; then abandons the current operation with the silent
// abort (EAbort), so it never returns.
[[noreturn]] void ShowError(const std::string& text);
// An information box with OK.
int ShowInfo(const std::string& text);
// A question with "&Tak" and "&Nie"; true exactly for "&Tak".
bool Confirm(const std::string& text);
// A borderless blue notice with yellow text that stays for the given number of
// seconds, serving window messages meanwhile, and then disappears.
void ShowTimedNotice(const std::string& text, double seconds);

}  // namespace devudo
