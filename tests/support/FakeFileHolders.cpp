/*
 * While a fake lives, the hook Open points at a static function that records each opened path list
 * in sessions and returns a Session on the fake held in current. The destructor puts the saved
 * hooks back. A Session's CloseHolders only counts the call and reports success.
 */
#include "support/FakeFileHolders.h"

namespace devudo::test {

namespace {

FakeFileHolders* current = nullptr;

}  // namespace

class FakeFileHolders::Session : public IFileHolders {
public:
    explicit Session(FakeFileHolders& fake) : fake_(fake) {}
    std::vector<std::string> Programs() override {
        // lookups counts over all sessions, so the third look-up overall gets answers_[2]; past
        // the script, an empty list comes back.
        const size_t at = static_cast<size_t>(fake_.lookups++);
        return at < fake_.answers_.size() ? fake_.answers_[at] : std::vector<std::string>();
    }
    bool CloseHolders() override {
        ++fake_.closes;
        return true;
    }

private:
    FakeFileHolders& fake_;
};

FakeFileHolders::FakeFileHolders(std::vector<std::vector<std::string>> answers)
    : answers_(std::move(answers)), saved_(FileHolderHooks()) {
    current = this;
    FileHolderHooks().Open = &FakeFileHolders::Open;
}

FakeFileHolders::~FakeFileHolders() {
    FileHolderHooks() = saved_;
    current = nullptr;
}

std::unique_ptr<IFileHolders> FakeFileHolders::Open(const std::vector<std::string>& paths) {
    current->sessions.push_back(paths);
    return std::make_unique<Session>(*current);
}

}  // namespace devudo::test
