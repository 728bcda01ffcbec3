// Names, captions and modal results of the dialog kinds and button kinds. The
// captions come from the program's string table once, on first use, and stay
// for the life of the process.
#include <windows.h>

#include <array>

#include "app/ui/Application.h"
#include "dialogs/mojeDialog.h"
#include "shell/ResourceIds.h"
#include "shell/ResourceStrings.h"

namespace devudo {
namespace {

constexpr int kKindCaptionCount = 4;

struct ButtonKindEntry {
    const char* componentName;
    int modalResult;
};

constexpr std::array<ButtonKindEntry, kButtonKindCount> kButtonKinds = {{
    {"Yes", mrYes},
    {"No", mrNo},
    {"OK", mrOk},
    {"Cancel", mrCancel},
    {"Abort", mrAbort},
    {"Retry", mrRetry},
    {"Ignore", mrIgnore},
    {"All", mrAll},
    {"NoToAll", mrNoToAll},
    {"YesToAll", mrYesToAll},
    {"Help", mrNone},
}};

struct CaptionTables {
    std::array<std::string, kKindCaptionCount> kinds;
    std::array<std::string, kButtonKindCount> buttons;

    CaptionTables() {
        for (int i = 0; i < kKindCaptionCount; ++i) kinds[i] = LoadResourceString(IDS_KIND_WARNING + i);
        for (int i = 0; i < kButtonKindCount; ++i) buttons[i] = LoadResourceString(IDS_BUTTON_FIRST + i);
    }
};

const CaptionTables& Captions() {
    static const CaptionTables tables;
    return tables;
}

}  // namespace

const char* ButtonComponentName(ButtonKind kind) { return kButtonKinds[static_cast<int>(kind)].componentName; }

int ButtonModalResult(ButtonKind kind) { return kButtonKinds[static_cast<int>(kind)].modalResult; }

const std::string& ButtonCaption(ButtonKind kind) { return Captions().buttons[static_cast<int>(kind)]; }

std::string KindCaption(MessageKind kind) {
    if (kind == MessageKind::custom) return Application().Title();
    return Captions().kinds[static_cast<int>(kind)];
}

}  // namespace devudo
