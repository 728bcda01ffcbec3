#pragma once
// The installer's whole-package check, run on a worker thread from start-up
// while the user reads the licence and chooses the folder. "Instaluj" waits
// for it; the worker never touches a window.
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

namespace devudo {

class TBackgroundPackageCheck {
public:
    // A thread that cannot start makes a check that has failed, with the reason.
    TBackgroundPackageCheck(const std::string& path, int64_t start, int64_t length);
    // Stops the check at its next read, inside a large blob too, and waits
    // for the worker: closing the wizard ends the process at once.
    ~TBackgroundPackageCheck();
    TBackgroundPackageCheck(const TBackgroundPackageCheck&) = delete;
    TBackgroundPackageCheck& operator=(const TBackgroundPackageCheck&) = delete;

    bool Finished() const { return finished_.load(); }
    // 0 to 100: the share of compressed bytes checked.
    int Percent() const;
    // After Finished: throws what the check found (nothing for a sound package).
    void RethrowFailure() const;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int64_t> done_{0};
    std::atomic<int64_t> total_{0};
    std::exception_ptr failure_;
    std::thread worker_;
};

}  // namespace devudo
