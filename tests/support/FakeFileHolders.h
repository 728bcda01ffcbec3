#pragma once
// Stands in for the system's look-up of the programs that hold files while it
// lives (under Wine the Restart Manager never finds one): each look-up gives
// the next list of names, then none.
#include <string>
#include <vector>

#include "app/run/FileHolderLookup.h"

namespace devudo::test {

class FakeFileHolders {
public:
    explicit FakeFileHolders(std::vector<std::vector<std::string>> answers);
    ~FakeFileHolders();
    FakeFileHolders(const FakeFileHolders&) = delete;
    FakeFileHolders& operator=(const FakeFileHolders&) = delete;

    std::vector<std::vector<std::string>> sessions;  // the paths each session was opened on
    int lookups = 0;
    int closes = 0;

private:
    class Session;
    static std::unique_ptr<IFileHolders> Open(const std::vector<std::string>& paths);

    std::vector<std::vector<std::string>> answers_;
    TFileHolderHooks saved_;
};

}  // namespace devudo::test
