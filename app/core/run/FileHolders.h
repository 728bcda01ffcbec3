#pragma once
// Running programs that hold files a run is about to replace or remove. Before
// its first change a run names them to the user, who closes them and looks
// again, lets the run ask them to close, or stops the run with nothing changed.
#include <memory>
#include <string>
#include <vector>

namespace devudo {

// The programs holding a given set of files, as the system knows them.
class IFileHolders {
public:
    virtual ~IFileHolders() = default;
    // Their names, looked up afresh at each call; none when none are known.
    virtual std::vector<std::string> Programs() = 0;
    // Asks them to close; false when some would not.
    virtual bool CloseHolders() = 0;
};

enum class THeldFilesAnswer {
    Retry,      // the user closed them (or says so): look again
    CloseThem,  // ask them to close, then go on whatever stays open
    Stop,       // the run ends before its first change
};

// Whoever shows a run: asked what to do about the programs holding its files.
class IHeldFilesQuestion {
public:
    // Asked before anything is changed, and again after Retry.
    virtual THeldFilesAnswer FilesHeld(const std::vector<std::string>& programs) = 0;

protected:
    ~IHeldFilesQuestion() = default;
};

// Asks until no program holds the files, or the answer is to close them or to
// stop; true when the run goes on.
bool ClearFileHolders(IFileHolders& holders, IHeldFilesQuestion& question);

// How each run says what the programs hold.
extern const char* const kFilesToReplaceHeld;
extern const char* const kFilesToRemoveHeld;

// What the user is told after the run's words: the programs, one a line, and
// what each answer does; a silent run's line names them after one another.
std::string HeldFilesQuestion(const char* held, const std::vector<std::string>& programs);
std::string HeldFilesRefusal(const char* held, const std::vector<std::string>& programs);
// The silent run's line before it asks the programs to close.
std::string ClosingHoldersLine(const std::vector<std::string>& programs);

}  // namespace devudo
