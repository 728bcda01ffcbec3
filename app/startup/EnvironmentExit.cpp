#include "app/startup/EnvironmentExit.h"

#include <windows.h>

#include <string>

#include "dialogs/mojeDialog.h"
#include "environment/RuntimeEnvironment.h"

namespace devudo {

void ShutDownEnvironment(TRuntimeEnvironment& environment) {
    const std::string undeletableFile = environment.ShutDown();
    if (undeletableFile.empty()) return;
    try {
        MessageBeep(MB_OK);
        ShowInfo("Nie mogę usunąć pliku: " + undeletableFile);
    } catch (const std::exception&) {
        // The program is ending: a message that cannot be shown changes nothing.
    }
}

}  // namespace devudo
