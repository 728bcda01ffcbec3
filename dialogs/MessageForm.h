#pragma once
// TMessageForm: the modal message window, built at run time and sized to its
// text in dialog units of the system's message font.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/Window.h"
#include "dialogs/MessageFormLayout.h"
#include "dialogs/mojeDialog.h"
#include "shell/WinHandles.h"

namespace devudo {

// Modifier keys held with a key press.
enum ShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

// Control identifiers of the dialog's children.
constexpr int kImageControlId = 10;
constexpr int kMessageControlId = 11;
constexpr int ButtonControlId(ButtonKind kind) { return 100 + static_cast<int>(kind); }

class TMessageForm : public TWindow {
public:
    static constexpr const char* kClassName = "TMessageForm";
    ~TMessageForm() override;

    // Shows the form, runs its own message loop with the application's other
    // windows disabled until a modal result is set, and hides it again.
    int ShowModal();
    int ModalResult() const { return modalResult_; }

    void SetHelpContext(int context) { helpContext_ = context; }
    void SetHelpFile(const std::string& file) { helpFile_ = file; }

    // The whole dialog as plain text, as Ctrl+C copies it.
    std::string DialogText() const;
    // The key handler: Ctrl+C (no Shift, no Alt) beeps and copies DialogText
    // to the clipboard; every other key is left alone. Throws when the
    // clipboard cannot be opened.
    void CopyDialogText(WORD key, TShiftState shift);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend std::unique_ptr<TMessageForm> BuildMessageForm(const std::string& text, MessageKind kind,
                                                          MessageButtons buttons, bool rightToLeft);
    struct Button {
        ButtonKind kind;
        HWND handle;
    };

    TMessageForm() = default;
    void Build(const std::string& text, MessageKind kind, MessageButtons buttons, bool rightToLeft);
    HWND AddChild(const std::string& name, const char* className, const char* text, DWORD style, DWORD exStyle,
                  int id, int x, int y, int width, int height);
    const Button* ButtonById(int id) const;
    const Button* ButtonOfKind(std::optional<ButtonKind> kind) const;
    void ButtonClick(const Button& button);
    void HelpButtonClick();
    void SetActiveButton(std::optional<ButtonKind> kind);
    void FocusActiveButton();
    LRESULT HandleCommand(int id, int code);

    UniqueGdiObject ownFont_;
    HFONT font_ = nullptr;
    std::string messageText_;
    std::vector<Button> buttons_;
    std::optional<ButtonKind> defaultKind_;
    std::optional<ButtonKind> cancelKind_;
    // The button that Enter presses: the focused one, else the default one.
    std::optional<ButtonKind> activeKind_;
    // The button that had the focus when the form was last deactivated.
    std::optional<ButtonKind> resumeFocus_;
    int modalResult_ = mrNone;
    int helpContext_ = 0;
    std::string helpFile_;
};

// A new, laid-out, hidden form; the caller shows and frees it. The reading
// order follows the application, whose texts read left to right.
std::unique_ptr<TMessageForm> BuildMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons);
std::unique_ptr<TMessageForm> BuildMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons,
                                               bool rightToLeft);

}  // namespace devudo
