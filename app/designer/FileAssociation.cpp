// Definition files (".lc") opened by this program from the shell.
#include "app/designer/DesignerPages.h"
#include "dialogs/mojeDialog.h"
#include "shell/FileTypes.h"

namespace devudo {

namespace {

const char* const kDefinitionFileExtension = ".lc";
const char* const kDefinitionFileDescription = "Plik definicji dla programu Tarvelo Devudo";

}  // namespace

bool TDesignerPages::DefinitionFilesAssociated() const {
    // Exact comparison: another copy of the program, or this one moved, is
    // not the registered program.
    return AssociatedProgram(kDefinitionFileExtension) == frame_.ExePath();
}

void TDesignerPages::AssociateDefinitionFiles() {
    if (!Confirm("Skojarzyć pliki .LC z programem ?")) return;
    RegisterFileType(kDefinitionFileExtension, frame_.ExePath(), kDefinitionFileDescription);
    ShowTimedNotice("Wykonano", 0.5);
    ShowWindow(SBAssoc, SW_HIDE);
}

}  // namespace devudo
