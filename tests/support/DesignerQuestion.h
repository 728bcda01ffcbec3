#pragma once
// Answers the designer's next question (the program's message dialog) from a
// thread of its own: notes its text, keeps a screenshot of it as a test
// artefact and presses the button with the id (ButtonControlId of a kind).
#include <windows.h>

#include <memory>
#include <string>

#include "dialogs/MessageForm.h"
#include "support/WinTestSupport.h"
#include "support/WindowWatchers.h"

namespace devudo::test {

class QuestionAnswer {
public:
    QuestionAnswer(int buttonId, const std::string& screenshot, DWORD timeoutMs = 15000) {
        watcher_ = std::make_unique<WindowWatcher>(
            TMessageForm::kClassName, nullptr,
            [this, buttonId, screenshot](HWND form) {
                seen_.caption = WindowText(form);
                seen_.text = ControlText(GetDlgItem(form, kMessageControlId));
                SaveScreenshot(form, screenshot);
                PostMessageW(form, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(form, buttonId)));
            },
            GetCurrentProcessId(), timeoutMs);
    }
    // For when the action asking it has returned: a question it showed had to
    // be answered before, so none asked means none comes.
    const MessageSeen& Finish() {
        seen_.seen = watcher_->Finish();
        return seen_;
    }

private:
    MessageSeen seen_;
    std::unique_ptr<WindowWatcher> watcher_;
};

}  // namespace devudo::test
