// The designer's part of start-up: the association button, then a definition
// set named on the command line.
#include "app/Unit1.h"
#include "app/core/designer/DesignerNames.h"
#include "common/Stream.h"

namespace devudo {

void TForm1::DesignerStartUp() {
    ShowWindow(SBAssoc, DefinitionFilesAssociated() ? SW_HIDE : SW_SHOW);
    // A ".lc" file (any letter case) that exists opens its whole set; any
    // other argument is ignored without a word.
    if (Arguments().empty()) return;
    const std::string& argument = Arguments().front();
    if (HasDefinitionFileExtension(argument) && FileExists(argument)) LoadDefinition(argument);
}

}  // namespace devudo
