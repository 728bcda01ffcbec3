#include "support/TestFiles.h"

#include <atomic>
#include <filesystem>
#include <random>

namespace devudo::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    fs::path dir;
    // Tests run side by side: a name another process took is passed over.
    do {
        dir = fs::temp_directory_path() / ("devudo-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    } while (!fs::create_directories(dir));
    path_ = dir.string() + '/';
}

ScratchDir::~ScratchDir() { RemoveTreeQuietly(path_); }

void RemoveTreeQuietly(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(fs::path(folder), ignored);
}

}  // namespace devudo::test
