/*
 * Runs the question loop about programs that hold a run's files, and builds the texts that name
 * them. ClearFileHolders asks IFileHolders afresh on each pass, so after Retry a program the user
 * closed no longer shows. CloseThem and Stop each end the loop at once. The text builders take one
 * of the two run phrases below as held and list the programs after it.
 */
#include "app/core/run/FileHolders.h"

namespace devudo {

const char* const kFilesToReplaceHeld = "Instalacja zastąpi pliki używane przez uruchomione programy:";
const char* const kFilesToRemoveHeld = "Deinstalacja usunie pliki używane przez uruchomione programy:";

namespace {

std::string JoinedNames(const std::vector<std::string>& programs) {
    std::string joined;
    // Joins the names with a comma and a space: {"a.exe", "b.exe"} gives "a.exe, b.exe".
    for (const std::string& program : programs) joined += (joined.empty() ? "" : ", ") + program;
    return joined;
}

}  // namespace

bool ClearFileHolders(IFileHolders& holders, IHeldFilesQuestion& question) {
    for (;;) {
        const std::vector<std::string> programs = holders.Programs();
        // An empty list ends the loop before any question is asked, on the first pass as on later
        // ones.
        if (programs.empty()) return true;
        switch (question.FilesHeld(programs)) {
            case THeldFilesAnswer::Retry:
                continue;
            case THeldFilesAnswer::CloseThem:
                // A program that stays open is met again at its file, which
                // then changes at the next start of the system.
                holders.CloseHolders();
                return true;
            case THeldFilesAnswer::Stop:
                return false;
        }
    }
}

std::string HeldFilesQuestion(const char* held, const std::vector<std::string>& programs) {
    std::string text = std::string(held) + "\r\n";
    for (const std::string& program : programs) text += "\r\n    " + program;
    return text + "\r\n\r\nZamknij je i wybierz „Ponów” albo wybierz „Anuluj”, by przerwać. Nic jeszcze nie zostało zmienione.";
}

std::string HeldFilesRefusal(const char* held, const std::vector<std::string>& programs) {
    return std::string(held) + " " + JoinedNames(programs) +
           ". Zamknij je albo uruchom z /CLOSEAPPS. Nic nie zostało zmienione.";
}

std::string ClosingHoldersLine(const std::vector<std::string>& programs) {
    return "Zamykam programy używające plików: " + JoinedNames(programs);
}

}  // namespace devudo
