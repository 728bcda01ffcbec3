/*
 * Checks ClearFileHolders, which looks up the programs holding files and asks the user what to do
 * until none hold them or an answer ends the asking. It also checks the texts for the question,
 * the refusal and the log line about closing. ScriptedHolders replays fixed look-up results and
 * counts CloseHolders calls. ScriptedQuestion replays fixed answers and records every list of
 * programs it was shown.
 */
#include "app/core/run/FileHolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devudo {
namespace {

using Names = std::vector<std::string>;
using Answer = THeldFilesAnswer;

// Holders that go away only when asked to close or when the look-ups given
// have been used up (the user closed the programs meanwhile).
class ScriptedHolders : public IFileHolders {
public:
    // The scripted look-ups are handed out front to back through next_.
    explicit ScriptedHolders(std::vector<Names> lookups) : lookups_(std::move(lookups)) {}
    Names Programs() override {
        ++lookups;
        // After CloseHolders, or once the script runs out, the look-up returns an empty list,
        // which ClearFileHolders takes as nothing holding files. With {both, word}, the third
        // look-up returns {}.
        if (closed || next_ >= lookups_.size()) return {};
        return lookups_[next_++];
    }
    bool CloseHolders() override {
        ++closes;
        closed = true;
        return true;
    }
    // Public so that each case can compare how often each call was made.
    int lookups = 0;
    int closes = 0;
    bool closed = false;

private:
    std::vector<Names> lookups_;
    size_t next_ = 0;
};

class ScriptedQuestion : public IHeldFilesQuestion {
public:
    explicit ScriptedQuestion(std::vector<Answer> answers) : answers_(std::move(answers)) {}
    // Every list of programs shown is stored in asked. Questions beyond the scripted answers get
    // Stop, so an unexpected extra question ends the run instead of looping.
    Answer FilesHeld(const Names& programs) override {
        asked.push_back(programs);
        // On the first call asked.size() is 1, so answer index 0 is used.
        return asked.size() <= answers_.size() ? answers_[asked.size() - 1] : Answer::Stop;
    }
    std::vector<Names> asked;

private:
    std::vector<Answer> answers_;
};

// In the CloseThem case, two look-ups are scripted but only one question is expected and one close
// recorded. This shows that closing the holders ends the asking without a second look-up.
TEST(FileHolders, TheUserIsAskedUntilNoneHoldsOrTheAnswerEndsTheAsking) {
    const Names word{"Edytor"}, both{"Edytor", "Przeglądarka"};
    struct Case {
        const char* what;
        std::vector<Names> lookups;
        std::vector<Answer> answers;
        bool goesOn;
        std::vector<Names> asked;
        int closes;
    } cases[] = {
        {"none holds anything: nobody is asked", {}, {}, true, {}, 0},
        {"stopped at once", {both}, {Answer::Stop}, false, {both}, 0},
        {"closed by the user, then looked at again", {both, word}, {Answer::Retry, Answer::Retry}, true, {both, word}, 0},
        {"retried, then stopped", {both, both}, {Answer::Retry, Answer::Stop}, false, {both, both}, 0},
        {"asked to close: the run goes on without looking again", {both, both}, {Answer::CloseThem}, true, {both}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHolders holders(c.lookups);
        ScriptedQuestion question(c.answers);
        EXPECT_EQ(ClearFileHolders(holders, question), c.goesOn);
        EXPECT_EQ(question.asked, c.asked);
        EXPECT_EQ(holders.closes, c.closes);
    }
}

TEST(FileHolders, TheTextsNameEveryProgram) {
    const Names programs{"Edytor", "Przeglądarka zdjęć"};
    const std::string question = HeldFilesQuestion(kFilesToRemoveHeld, programs);
    // rfind with position 0 matches only at the start, so this checks that the question begins
    // with the given text.
    EXPECT_EQ(question.rfind(kFilesToRemoveHeld, 0), 0u) << question;
    // In the question the programs stand one per line, each indented by four spaces, between CRLF
    // breaks.
    EXPECT_NE(question.find("\r\n    Edytor\r\n    Przeglądarka zdjęć\r\n"), std::string::npos) << question;
    EXPECT_NE(question.find("„Ponów”"), std::string::npos) << question;
    // The refusal instead names the programs on one line, separated by a comma and a space, and
    // points to /CLOSEAPPS.
    EXPECT_EQ(HeldFilesRefusal(kFilesToReplaceHeld, programs),
              std::string(kFilesToReplaceHeld) +
                  " Edytor, Przeglądarka zdjęć. Zamknij je albo uruchom z /CLOSEAPPS. Nic nie zostało zmienione.");
    EXPECT_EQ(ClosingHoldersLine(programs), "Zamykam programy używające plików: Edytor, Przeglądarka zdjęć");
}

}  // namespace
}  // namespace devudo
