/*
 * Runs the whole-package check on a worker thread and lets the caller poll it. The worker
 * publishes progress through atomics, keeps any exception the check throws, and raises the
 * finished flag last. The destructor sets the stop flag that the check receives through its
 * options, then joins the worker. A caller polls Finished and Percent, and calls RethrowFailure
 * only once Finished is true.
 */
#include "app/installer/BackgroundPackageCheck.h"

#include "common/Errors.h"
#include "common/Threads.h"
#include "container/PackageCheck.h"

namespace devudo {

TBackgroundPackageCheck::TBackgroundPackageCheck(const std::string& path, int64_t start, int64_t length) {
    try {
        // The lambda captures this, so the object must outlive the worker; the destructor
        // guarantees that by joining.
        worker_ = std::thread([this, path, start, length] {
            try {
                TPackageCheckOptions options;
                options.Stop = &stop_;
                options.Progress = [this](int64_t done, int64_t total) {
                    total_ = total;
                    done_ = done;
                };
                CheckInstallerPackage(path, start, length, options);
            } catch (...) {
                // Every exception is kept, not only std::exception, so nothing escapes the thread
                // and ends the process.
                failure_ = std::current_exception();
            }
            // Set after failure_ is stored, so a caller that sees Finished true also sees the
            // failure.
            finished_ = true;
        });
    } catch (const std::exception&) {
        // No thread for the check: "Instaluj" shows why nothing can be installed.
        failure_ = std::make_exception_ptr(Exception(ThreadNotStartedText("sprawdzania pakietu")));
        finished_ = true;
    }
}

TBackgroundPackageCheck::~TBackgroundPackageCheck() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

int TBackgroundPackageCheck::Percent() const {
    const int64_t total = total_.load();
    if (Finished()) return 100;
    // Example: done 30 of total 120 gives 25. Before the first progress call total is 0, which
    // gives 0 rather than a division by zero.
    return total > 0 ? static_cast<int>(done_.load() * 100 / total) : 0;
}

void TBackgroundPackageCheck::RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace devudo
