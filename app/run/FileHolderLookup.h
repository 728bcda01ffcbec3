#pragma once
// Who holds the files a run is about to change: the system's Restart Manager,
// or what a test puts in its place.
#include <memory>
#include <string>
#include <vector>

#include "app/core/run/FileHolders.h"

namespace devudo {

// The holders of the files at the full paths given.
std::unique_ptr<IFileHolders> OpenFileHolders(const std::vector<std::string>& paths);

// What the tests replace: the look-up itself (under Wine the Restart Manager
// never finds a holder).
struct TFileHolderHooks {
    std::unique_ptr<IFileHolders> (*Open)(const std::vector<std::string>& paths);
};
TFileHolderHooks& FileHolderHooks();

}  // namespace devudo
