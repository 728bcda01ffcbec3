#pragma once
// Threads started as the system lets and joined before what they use goes.
// A thread that cannot start (no memory, a limit on threads) throws from
// std::thread's constructor; where fewer threads only cost time, the work
// goes on with those that started.
#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace devudo {

// The reason the user reads when the thread a job needs cannot start; job
// in the genitive ("sprawdzania pakietu").
inline std::string ThreadNotStartedText(const std::string& job) {
    return "Nie można rozpocząć " + job + ": system nie pozwolił utworzyć nowego wątku";
}

// Worker threads joined when the set goes, on every way out of its scope: a
// thread left joinable would end the program.
class TThreadSet {
public:
    TThreadSet() = default;
    ~TThreadSet() { JoinAll(); }
    TThreadSet(const TThreadSet&) = delete;
    TThreadSet& operator=(const TThreadSet&) = delete;

    // Starts up to count threads running work; how many started.
    template <class Work>
    unsigned StartUpTo(unsigned count, const Work& work) {
        unsigned started = 0;
        for (; started < count; ++started) {
            try {
                threads_.emplace_back(work);
            } catch (const std::exception&) {
                break;
            }
        }
        return started;
    }

    void JoinAll() {
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
        threads_.clear();
    }

    bool Empty() const { return threads_.empty(); }

private:
    std::vector<std::thread> threads_;
};

}  // namespace devudo
