// The dialog entry points that the rest of the program calls.
#include "dialogs/mojeDialog.h"

#include "common/Errors.h"
#include "dialogs/DialogRedirect.h"
#include "dialogs/MessageForm.h"

namespace devudo {

int ShowMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext, int x, int y,
                    const std::string& helpFile) {
    if (const DialogLineSink& sink = DialogRedirect()) {
        // No window may wait for a person: the text goes to the console, and
        // the answer is the cautious one (No, or Cancel, when offered).
        sink(text);
        if (buttons.Contains(ButtonKind::No)) return mrNo;
        if (buttons.Contains(ButtonKind::Cancel)) return mrCancel;
        return mrOk;
    }
    std::unique_ptr<TMessageForm> form = BuildMessageForm(text, kind, buttons);
    form->SetHelpContext(helpContext);
    form->SetHelpFile(helpFile);
    if (x >= 0 || y >= 0) {
        // BuildMessageForm has centred it; a given edge replaces the centred one.
        RECT r;
        GetWindowRect(form->Handle(), &r);
        SetWindowPos(form->Handle(), nullptr, x >= 0 ? x : r.left, y >= 0 ? y : r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return form->ShowModal();
}

int ShowMessageDialog(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext) {
    return ShowMessageForm(text, kind, buttons, helpContext, -1, -1, "");
}

void ShowError(const std::string& text) {
    ShowMessageDialog(text, MessageKind::warning, {ButtonKind::OK}, 0);
    throw EAbort();
}

int ShowInfo(const std::string& text) {
    return ShowMessageDialog(text, MessageKind::information, {ButtonKind::OK}, 0);
}

bool Confirm(const std::string& text) {
    return ShowMessageDialog(text, MessageKind::confirmation, {ButtonKind::Yes, ButtonKind::No}, 0) == mrYes;
}

}  // namespace devudo
