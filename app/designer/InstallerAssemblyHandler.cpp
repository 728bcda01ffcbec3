// "Utwórz instalkę": the designer's definition built into an installer, a copy
// of this program with the package appended (see app/core/InstallerAssembly.h).
#include <optional>

#include "app/ui/Application.h"
#include "app/Unit1.h"
#include "app/core/DesignerNames.h"
#include "app/core/InstallerAssembly.h"
#include "dialogs/mojeDialog.h"
#include "shell/FileDialogs.h"
#include "shell/FileOperations.h"

namespace devudo {

namespace {

// The hourglass over the whole application while it stands.
class BusyCursor {
public:
    BusyCursor() { Application().SetBusyCursor(true); }
    ~BusyCursor() { Application().SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void TForm1::SBSaveToPayloadClick() {
    std::string output = AskSaveFileName("Instalka (*.exe)|*.EXE",
                                         ProposedFileName(ExePath(), GetControlText(ETytul), ".exe"), "Zapisz jako");
    // The running program never writes over itself; that choice ends here silently.
    if (output.empty() || IsProgramPath(output, ExePath())) return;
    TDefinition definition = DefinitionFromControls();
    {
        // The hourglass stands from the end of the copy until the package is
        // written, whichever way that ends.
        std::optional<BusyCursor> busy;
        // CopyFileTo reports a missing program itself and ends the click; a
        // copy that fails otherwise stops the build with an error naming the
        // output. Any later failure leaves the output as the plain copy.
        AssembleInstaller(definition, ExePath(), output,
                          [&busy](const std::string& program, const std::string& target) {
                              bool copied = CopyFileTo(program, target, true);
                              busy.emplace();
                              return copied;
                          });
    }
    ShowTimedNotice("Wykonano", 0.5);
}

}  // namespace devudo
