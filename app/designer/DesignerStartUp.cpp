// The designer's part of start-up: its pages in front, the association
// button, then a definition set named on the command line.
#include "app/core/designer/DesignerNames.h"
#include "app/designer/DesignerPages.h"
#include "common/Stream.h"

namespace devudo {

void TDesignerPages::StartDesigner(const std::vector<std::string>& arguments) {
    Panel0->BringToFront();
    SetControlText(frame_.Handle(), "Instalka programu");
    ShowWindow(SBAssoc, DefinitionFilesAssociated() ? SW_HIDE : SW_SHOW);
    started_ = true;
    savedDefinition_ = DefinitionFromControls();
    // A ".lc" file (any letter case) that exists opens its whole set; any
    // other argument is ignored without a word.
    if (arguments.empty()) return;
    const std::string& argument = arguments.front();
    if (HasDefinitionFileExtension(argument) && FileExists(argument)) LoadDefinition(argument);
}

void TDesignerPages::ShowTitle(const std::string& title) { SetControlText(ETytul, title); }

void TDesignerPages::ShowShortcutName(const std::string& name) { SetControlText(Esh, name); }

}  // namespace devudo
