#pragma once
// The system's Restart Manager over a set of files: which running programs
// hold them, and asking those to close. Where the system has none (or its
// library cannot be loaded from the system folder), no program is known to
// hold anything.
#include <string>
#include <vector>

namespace devudo {

class TRestartManagerSession {
public:
    // Full paths; a session over none asks the system nothing.
    explicit TRestartManagerSession(const std::vector<std::string>& paths);
    ~TRestartManagerSession();
    TRestartManagerSession(const TRestartManagerSession&) = delete;
    TRestartManagerSession& operator=(const TRestartManagerSession&) = delete;

    // The holders' names as the system shows them, each once; looked up afresh.
    std::vector<std::string> HolderNames();
    // Asks the holders to close, as the system's shutdown asks; false when
    // some stay open.
    bool ShutDownHolders();

private:
    bool open_ = false;
    unsigned long session_ = 0;
};

}  // namespace devudo
