#pragma once
// The channel through which an elevated copy's output reaches the process
// that started it: a named pipe that the caller makes under a random name
// (refused if the name is taken), open to this user and the administrators
// only, and reads while it waits for the copy.
#include <windows.h>

#include <string>

#include "shell/WinHandles.h"

namespace devudo {

class TOutputChannel {
public:
    // Throws Exception when the channel cannot be made.
    TOutputChannel();
    TOutputChannel(const TOutputChannel&) = delete;
    TOutputChannel& operator=(const TOutputChannel&) = delete;

    // The name the copy is given (hex digits only).
    const std::string& Name() const { return name_; }
    // Writes what the copy sends to this process's own streams until the
    // copy has closed the channel, then waits for the copy's end.
    void RelayUntilEnd(HANDLE process);

private:
    bool Connect(HANDLE process);
    void Relay();

    std::string name_;
    UniqueHandle pipe_;
    UniqueHandle event_;
};

// The copy's end of the channel named name; invalid when there is none.
UniqueHandle OpenOutputChannel(const std::string& name);

}  // namespace devudo
