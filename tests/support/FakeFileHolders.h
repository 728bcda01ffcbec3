#pragma once
// Stands in for the system's look-up of the programs that hold files while it
// lives (under Wine the Restart Manager never finds one): each look-up gives
// the next list of names, then none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/run/FileHolders.h"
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

// A test UI's answers to the question about held files, as scripted, one
// answer a question; what each question named is kept. A question beyond the
// script fails the test and stops.
struct ScriptedHeldFilesAnswers {
    std::vector<THeldFilesAnswer> answers;
    std::vector<std::vector<std::string>> asked;

    THeldFilesAnswer Answer(const std::vector<std::string>& programs) {
        asked.push_back(programs);
        if (asked.size() > answers.size()) {
            ADD_FAILURE() << "an unexpected question about held files";
            return THeldFilesAnswer::Stop;
        }
        return answers[asked.size() - 1];
    }
};

}  // namespace devudo::test
