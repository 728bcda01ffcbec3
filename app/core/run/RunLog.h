#pragma once
// The log file a deployment asks for (/LOG=path): every line an installation
// or removal shows, its failure, its exit code and its times, as UTF-8 with a
// byte-order mark, so that any editor shows the Polish letters. Each line is
// handed to the system as it comes: a killed run leaves its lines so far.
#include <memory>
#include <string>

#include "common/Stream.h"

namespace devudo {

class TRunLog {
public:
    // Creates or replaces the file; raises EInOutError naming it when it
    // cannot be created (the run then stops before anything is written).
    void Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // One line (Windows-1250 inside) with CR LF. A line that cannot be
    // written is lost: the run itself goes on, and so do later lines.
    void Line(const std::string& text);

private:
    std::unique_ptr<FileStream> file_;
};

// The process's one log: closed unless the command line asked for one.
TRunLog& ProcessRunLog();

// The run's log comes in pieces: a step's text opens a line, its outcome is
// appended to it. Whole lines come out, each once.
class TLogLineJoiner {
public:
    // The text opens a new line or is appended to the open one. True, with
    // the line before in whole, when opening a new line ended one.
    bool Add(const std::string& text, bool newLine, std::string& whole);
    // Ends the open line: true, with it in whole, when there was one.
    bool Flush(std::string& whole);

private:
    std::string line_;
    bool open_ = false;
};

}  // namespace devudo
