#pragma once
// The system's open and save dialogs, modal over the application's main
// window; what they show and give back is as in shell/FileDialogs.h.
#include <string>

#include "shell/FileDialogs.h"

namespace devudo {

std::string AskOpenFileName(const std::string& filter, const std::string& initialName, const std::string& title);
std::vector<std::string> AskOpenFileNames(const std::string& filter, const std::string& initialName,
                                          const std::string& title);
std::string AskSaveFileName(const std::string& filter, const std::string& proposedName, const std::string& title);

}  // namespace devudo
