#pragma once
// The children of a message form by the names its description gives them,
// found through the form's own control identifiers.
#include <windows.h>

#include <string>

#include "dialogs/MessageForm.h"
#include "dialogs/mojeDialog.h"

namespace devudo::test {

// "Image", "Message" or a button's component name ("Yes", "OK", ...): the
// child, or nullptr when the form has none of that name.
inline HWND FindComponent(const TMessageForm& form, const std::string& name) {
    if (name == "Image") return GetDlgItem(form.Handle(), kImageControlId);
    if (name == "Message") return GetDlgItem(form.Handle(), kMessageControlId);
    for (int i = 0; i < kButtonKindCount; ++i) {
        const auto kind = static_cast<ButtonKind>(i);
        if (name == ButtonComponentName(kind)) return GetDlgItem(form.Handle(), ButtonControlId(kind));
    }
    return nullptr;
}

}  // namespace devudo::test
