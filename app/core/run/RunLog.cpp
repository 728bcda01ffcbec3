/*
 * Writes the run's log lines and joins the pieces of a step's line into whole lines.
 */
#include "app/core/run/RunLog.h"

#include "common/Errors.h"
#include "common/Windows1250.h"

namespace devudo {

void TRunLog::Open(const std::string& path) {
    file_ = std::make_unique<FileStream>(path, FileStream::Access::Create);
    // The UTF-8 byte-order mark goes first and is flushed at once, so even a log with no lines
    // reads as UTF-8.
    file_->WriteString("\xEF\xBB\xBF");
    file_->Flush();
}

void TRunLog::Line(const std::string& text) {
    if (!file_) return;
    try {
        file_->WriteString(Utf8FromWindows1250(text) + "\r\n");
        file_->Flush();
    } catch (const Exception&) {
        // A full disk does not stop the run it would report.
    }
}

TRunLog& ProcessRunLog() {
    static TRunLog log;
    return log;
}

bool TLogLineJoiner::Add(const std::string& text, bool newLine, std::string& whole) {
    // Only a new line flushes the open one: Add("a", true), Add(" OK", false), Add("b", true)
    // returns true on the third call, with whole "a OK".
    const bool ended = newLine && Flush(whole);
    open_ = true;
    line_ += text;
    return ended;
}

bool TLogLineJoiner::Flush(std::string& whole) {
    if (!open_) return false;
    whole = line_;
    line_.clear();
    open_ = false;
    return true;
}

}  // namespace devudo
