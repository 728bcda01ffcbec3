#pragma once
// The console of the scripted modes. The program is a GUI program: it writes to
// the standard handles it was given (a pipe or a file), or else to the console
// of the process that started it. Texts are Windows-1250: a real console is
// given them as characters, a file or a pipe as those bytes.
//
// An elevated copy has neither: everything it prints goes as frames through
// the output channel of the process that started it (RelayConsoleTo), which
// writes it to its own streams.
#include <windows.h>

#include <string>

#include "app/core/startup/ElevationRelaunch.h"
#include "shell/WinHandles.h"

namespace devudo {

class TConsole {
public:
    TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    // A line on the standard output / error stream (CR LF is added), and in
    // the run's log when there is one.
    void Line(const std::string& text);
    void ErrorLine(const std::string& text);
    // Text without a line break (for progress shown in place with CR).
    void Write(const std::string& text);
    // Text as it stands on either stream (not logged).
    void Put(TOutputStream stream, const std::string& text);
    // True when the standard output is an interactive console.
    bool OutputIsTerminal() const { return outIsConsole_; }

private:
    void WriteTo(HANDLE handle, bool isConsole, const std::string& text);
    // The parent's console, when the standard handles lead nowhere; the
    // handle opened on it goes before the attachment does.
    ConsoleAttachment attachment_;
    UniqueHandle consoleOutput_;
    HANDLE out_ = nullptr;
    HANDLE err_ = nullptr;
    bool outIsConsole_ = false;
    bool errIsConsole_ = false;
};

// From now on every console of this process writes into channel, to the end
// of the process.
void RelayConsoleTo(UniqueHandle channel);

}  // namespace devudo
