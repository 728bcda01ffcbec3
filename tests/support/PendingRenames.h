#pragma once
// What the system is asked to do at its next start (MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT), read from where it keeps the requests.
#include <string>
#include <vector>

namespace devudo::test {

struct PendingRename {
    std::string from;
    std::string to;        // empty: from is deleted
    bool replace = false;  // an existing file at to is replaced
};

// In the order they are carried out.
std::vector<PendingRename> PendingRenames();
// The index of the request on path (from), or -1.
int PendingRenameOf(const std::vector<PendingRename>& renames, const std::string& path);

}  // namespace devudo::test
