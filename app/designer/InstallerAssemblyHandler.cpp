// "Utwórz instalkę": the designer's definition built into an installer, a copy
// of this program with the package appended (see app/core/designer/InstallerAssembly.h).
// The packing runs on a thread of its own under the progress window, so the
// designer is not frozen however large the files; "Anuluj" stops it.
#include "app/designer/DesignerPages.h"
#include "app/core/designer/BuildQuestion.h"
#include "app/core/designer/BuildTally.h"
#include "app/core/designer/DesignerNames.h"
#include "app/core/designer/InstallerAssembly.h"
#include "app/designer/BuildProgressWindow.h"
#include "app/ui/OwnedFileDialogs.h"
#include "common/FileSystem.h"
#include "common/Stream.h"
#include "dialogs/mojeDialog.h"
#include "shell/FileOperations.h"

namespace devudo {

namespace {

// The program is copied on the packing thread, where no box may be shown: a
// missing one is reported from the designer's thread once the build is over.
class EMissingProgram : public Exception {
public:
    explicit EMissingProgram(const std::string& path) : Exception("Plik nie istnieje: " + path) {}
};

bool CopyProgram(const std::string& program, const std::string& target) {
    if (!FileExists(program)) throw EMissingProgram(program);
    return CopyFileTo(program, target, true);
}

}  // namespace

void TDesignerPages::BuildInstaller() {
    const TDefinition definition = DefinitionFromControls();
    const std::string question = BuildQuestion(definition);
    if (!question.empty() && !Confirm(question)) return;
    std::string output = AskSaveFileName("Instalka (*.exe)|*.EXE", ProposedName(".exe"), "Zapisz jako");
    // The running program never writes over itself, by whichever name it is
    // chosen; that choice ends here silently.
    if (output.empty() || IsProgramPath(output, frame_.ExePath()) || IsSameFile(output, frame_.ExePath())) return;
    const std::string program = frame_.ExePath();
    // A copy that fails otherwise stops the build with an error naming the
    // output. The installer is made beside the output and replaces it only
    // when complete: any failure or a cancel leaves an older file as it was.
    TAssemblyOptions options;
    options.Copy = CopyProgram;
    // The program is this one, which may be a 64-bit build made for tests.
    options.ProgramMayBePe32Plus = true;
    if (BuildCheckPoint) {
        options.CancelRequested = [hook = BuildCheckPoint] {
            hook();
            return false;
        };
    }
    TBuildTally tally;
    try {
        TBuildProgressWindow::Run(frame_.Handle(), frame_.FormFont(), tally, [&] {
            // The files' sizes are taken here too: a slow folder does not hold the window.
            tally.Watch(definition, options);
            AssembleInstaller(definition, program, output, options);
        });
    } catch (const EBuildCancelled&) {
        return;  // asked for: nothing more to say
    } catch (const EMissingProgram& missing) {
        ShowError(missing.what());
    }
    ShowTimedNotice("Wykonano", 0.5);
}

}  // namespace devudo
