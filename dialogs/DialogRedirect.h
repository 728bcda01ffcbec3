#pragma once
// Runs without a window (silent installation and removal) must never wait for
// a person: while a redirect is set, every message dialog becomes a line handed
// to it instead of a window.
#include <functional>
#include <string>

namespace devudo {

using DialogLineSink = std::function<void(const std::string& line)>;

void RedirectDialogsToConsole(DialogLineSink sink);
// The sink in force, or an empty function when dialogs show windows.
const DialogLineSink& DialogRedirect();

}  // namespace devudo
