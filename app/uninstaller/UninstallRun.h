#pragma once
// The uninstall run: carries out the uninstall commands and removes what the
// uninstall record lists, in a fixed order, rewriting each record line in place
// into a log line ("> " + entry + step text + result). The record box is the log.
//
// The run knows nothing of windows: it reads and rewrites the record's lines
// through IUninstallUi, which the uninstaller page implements.
#include <string>

#include "app/core/run/FileHolders.h"
#include "app/core/run/StepOutcome.h"

namespace devudo {

class IUninstallUi : public IHeldFilesQuestion {
public:
    virtual ~IUninstallUi() = default;
    // The yes/no question before anything is done; true for yes.
    virtual bool Confirm(const std::string& question) = 0;
    // FilesHeld: running programs hold files the run is about to remove;
    // asked after the question.
    // The record's lines, addressed by index from 0. Replacing a line keeps the
    // number of lines and every other line.
    virtual int LineCount() = 0;
    virtual std::string Line(int index) = 0;
    virtual void ReplaceLine(int index, const std::string& text) = 0;
    // Adds a line after the last one (a step on something the record does not
    // list, such as the uninstaller itself, or a folder's removal); returns its
    // index.
    virtual int AppendLine(const std::string& text) = 0;
    // Brings the line into view, scrolling no further than it takes, then
    // pumps pending messages.
    virtual void ShowLine(int index) = 0;
    // The outcome of the step on the marked line index, after the line shows
    // it. Every line the run marks reports exactly one outcome.
    virtual void StepFinished(int /*index*/, TStepOutcome) {}
    // The run has ended: it cannot be started again.
    virtual void RunFinished() = 0;
    // Stands still for the given time (after an uninstall command); a window
    // answers its messages meanwhile. Without one, the thread sleeps.
    virtual void Pause(unsigned milliseconds);
};

// How long the run stands still after each uninstall command, with the
// command's line in view.
constexpr unsigned kUninstallCommandPauseMs = 1000;

// Asks "Odinstalować program " + title + " ?"; on yes runs the whole removal and
// returns true, on no returns false with nothing changed, as when running
// programs hold the product's files and the answer is to stop.
//
// A file a running program still holds when its turn comes is deleted at the
// next start of the system (its step's outcome Scheduled), and so is each
// folder the installation made that holds nothing else by then; the product's
// registration goes as if they had gone.
//
// After the record's steps the run clears up after itself, when every program
// file went: the uninstaller (programPath; empty for this process's own file)
// when it is the one in the installation folder, then the folders and keys the
// installation created that are empty by then, deepest first.
//
// A folder is removed only once the files in it went, but the record lists the
// folders first: each folder's removal is a line added at the end, in the order
// the removals happen, and the record's folder lines stay as they are.
bool ExecuteUninstall(const std::string& title, IUninstallUi& ui,
                      unsigned commandPauseMs = kUninstallCommandPauseMs, const std::string& programPath = {});

}  // namespace devudo
