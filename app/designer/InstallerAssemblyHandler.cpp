// "Utwórz instalkę": the designer's definition built into an installer, a copy
// of this program with the package appended (see app/core/InstallerAssembly.h).
#include <optional>

#include "app/ui/Application.h"
#include "app/Unit1.h"
#include "app/core/DesignerNames.h"
#include "app/core/InstallerAssembly.h"
#include "common/FileSystem.h"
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
    // The running program never writes over itself, by whichever name it is
    // chosen; that choice ends here silently.
    if (output.empty() || IsProgramPath(output, ExePath()) || IsSameFile(output, ExePath())) return;
    TDefinition definition = DefinitionFromControls();
    {
        // The hourglass stands from the end of the copy until the installer
        // is in place, whichever way that ends.
        std::optional<BusyCursor> busy;
        // CopyFileTo reports a missing program itself and ends the click; a
        // copy that fails otherwise stops the build with an error naming the
        // output. The installer is made beside the output and replaces it
        // only when complete: any failure leaves an older file as it was.
        TAssemblyOptions options;
        options.Copy = [&busy](const std::string& program, const std::string& target) {
            bool copied = CopyFileTo(program, target, true);
            busy.emplace();
            return copied;
        };
        // The program is this one, which may be a 64-bit build made for tests.
        options.ProgramMayBePe32Plus = true;
        AssembleInstaller(definition, ExePath(), output, options);
    }
    ShowTimedNotice("Wykonano", 0.5);
}

}  // namespace devudo
