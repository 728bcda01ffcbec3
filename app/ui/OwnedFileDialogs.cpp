/*
 * Overloads of the file-dialog questions that put the application's main window in as the owner
 * and pass every other argument unchanged to the versions that take an owner window.
 */
#include "app/ui/OwnedFileDialogs.h"

#include "app/ui/Application.h"

namespace devudo {

std::string AskOpenFileName(const std::string& filter, const std::string& initialName, const std::string& title) {
    return AskOpenFileName(Application().MainWindow(), filter, initialName, title);
}

std::vector<std::string> AskOpenFileNames(const std::string& filter, const std::string& initialName,
                                          const std::string& title) {
    return AskOpenFileNames(Application().MainWindow(), filter, initialName, title);
}

std::string AskSaveFileName(const std::string& filter, const std::string& proposedName, const std::string& title) {
    return AskSaveFileName(Application().MainWindow(), filter, proposedName, title);
}

}  // namespace devudo
