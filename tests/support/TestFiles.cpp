#include "support/TestFiles.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace devudo::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() /
                   ("devudo-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    path_ = dir.string();
#ifdef _WIN32
    path_ += '\\';
#else
    path_ += '/';
#endif
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(fs::path(path_), ignored);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace devudo::test
