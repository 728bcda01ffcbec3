#pragma once
// What the uninstall run leaves to the next start of the system: a file a
// running program holds, then each folder that holds nothing else by then.
// The system carries out such requests in the order they were made, so a
// folder asked for after its files is empty when its turn comes.
#include <string>
#include <vector>

namespace devudo {

class TRestartRemovals {
public:
    // Asks the system to delete the file at its next start; false when it will not.
    bool ScheduleFile(const std::string& path);
    // The folder holds something, and all of it goes at the next start.
    bool HoldsOnlyScheduled(const std::string& folder) const;
    // Asks the system to remove the folder after what it holds; false when it will not.
    bool ScheduleFolder(const std::string& folder);

private:
    bool IsScheduled(const std::string& path) const;
    std::vector<std::string> scheduled_;  // full paths, folders without their backslash
};

// The end of the line of a held file, and of a folder, that go at the next start.
extern const char* const kHeldFileRemovedAtRestartText;
extern const char* const kFolderRemovedAtRestartText;

}  // namespace devudo
